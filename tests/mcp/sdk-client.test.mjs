// QuilloMCP driven by the official MCP SDK's stdio client, as an AI desktop client
// drives it.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test sdk-client.test.mjs
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { AjvJsonSchemaValidator } from "@modelcontextprotocol/sdk/validation/ajv";
import { writeDrumFile } from "./midi-fixtures.mjs";

const program = process.env.QUILLO_MCP_PATH;
const home = mkdtempSync(join(tmpdir(), "quillo-sdk-client-"));
let transport;
let client;
let negotiated;

// The SDK client reshapes the params it sends; a malformed call goes out on the
// client's own transport unchanged and its reply is taken before the client sees it.
const sendRaw = (message) => new Promise((resolve) => {
    const id = "raw-" + Math.random();
    const clientHandler = transport.onmessage;
    transport.onmessage = (reply, extra) => {
        if (reply.id !== id)
            return clientHandler(reply, extra);
        transport.onmessage = clientHandler;
        resolve(reply);
    };
    transport.send({ jsonrpc: "2.0", id, ...message });
});

before(async () => {
    assert.ok(program, "QUILLO_MCP_PATH names the QuilloMCP binary");
    transport = new StdioClientTransport({ command: program, args: [], env: { ...process.env, HOME: home }, stderr: "ignore" });
    // The stdio transport keeps no version of its own: record what the client hands it.
    transport.setProtocolVersion = (version) => { negotiated = version; };
    client = new Client({ name: "quillo-sdk-test", version: "1.0" });
    await client.connect(transport);
});

after(async () => {
    await client?.close();
    rmSync(home, { recursive: true, force: true });
});

// What the server tells every client to do with the library, word for word.
const instructions = "Quillo is a MIDI library manager. For any MIDI file or folder in the user's Quillo library, use these tools "
    + "(find, play, load into the stack, rename, transpose or change key, split, hooks, drum maps, export), not shell commands "
    + "or your own scripts. Otherwise the library goes out of sync. Folder names the user mentions are usually library folders "
    + "or their subfolders: look them up with library_folders (name = the folder name or part of it), then pass the returned "
    + "path as folder. Do not search the file system for them. To bring files into a key, use library_export with a keyshift "
    + "transform and transposeScaleMode 'constrain'. For a drum mapping between two drum plugins (e.g. EZdrummer to Addictive "
    + "Drums) use Quillo's built-in templates, not the internet: drummap_presets, then drummap_create. To export files with it, "
    + "call library_export with transform.drummap = the mapping name, folder, limit 200 and scan true, and put out_dir NEXT TO "
    + "the source folder (same parent folder), so scan can import it. Check the result: matched = the folder's file_count, "
    + "skipped empty, scan.status scanned; otherwise tell the user. To rename, always call rename_preview first, show it to the "
    + "user, and call rename_apply only after they confirm. A plan holds at most 50 files, so preview and apply in batches of "
    + "50. To set up genres or smart collections use genre_list, genre_suggest, genre_edit, collection_list and collection_edit; "
    + "always show the preview before saving. To show a genre or smart collection in the Quillo window use browse_show, not "
    + "screen control. While genre_list reports reassigning, genre counts are not final.";

test("initialize negotiates the newest version and names the server", () => {
    assert.equal(negotiated, "2025-11-25");
    assert.equal(client.getServerVersion().name, "quillo");
    assert.equal(client.getServerVersion().version, "2.3.1");
    assert.equal(client.getInstructions(), instructions);
});

test("tools/list gives the 46 tools in order, ten annotated", async () => {
    const { tools } = await client.listTools();
    assert.equal(tools.length, 46);
    assert.equal(tools[0].name, "library_query");
    assert.equal(tools[45].name, "list_masters");
    assert.equal(tools.filter((tool) => tool.annotations).length, 10);
});

// The arguments an AI client would check against the advertised schemas before it calls.
const schemaCases = [
    { tool: "library_scan", args: { folder: "/music/new", force: true }, valid: true },
    { tool: "library_scan", args: { force: true }, valid: false },
    { tool: "library_scan", args: { folder: 5 }, valid: false },
    { tool: "library_query", args: { type: "drums", time_signature: ["3/4"], bars_min: 2.5, limit: 5, with_total: true }, valid: true },
    { tool: "library_query", args: { type: "kick" }, valid: false },
    { tool: "library_rate", args: { paths: ["/music/a.mid"], rating: 4 }, valid: true },
    { tool: "library_rate", args: { paths: ["/music/a.mid"] }, valid: false },
    { tool: "stack_clear", args: { scope: "row", row: 1 }, valid: true },
    { tool: "stack_clear", args: { scope: "stop" }, valid: false },
    { tool: "rename_apply", args: { rows: [{ path: "/music/a.mid", new_name: "b" }], plan_id: "0123456789abcdef", expected_count: 1 }, valid: true },
    { tool: "rename_apply", args: { rows: [{ path: "/music/a.mid" }], plan_id: "0123456789abcdef", expected_count: 1 }, valid: false },
    { tool: "library_export", args: { out_dir: "/out", transform: { keyshift: { algorithm: "quantize", targetRoot: 9, scaleType: "minor" } } }, valid: true },
    { tool: "library_export", args: { out_dir: "/out", transform: { keyshift: { algorithm: "quantize" } } }, valid: false },
    { tool: "rhythm_transform", args: { source_path: "/a.mid", out_dir: "/out", transforms: [{ rework: "half_time" }], output_channel: "auto" }, valid: true },
    { tool: "rhythm_transform", args: { source_path: "/a.mid", out_dir: "/out", transforms: [{ rework: "half_time" }], output_channel: 10 }, valid: true },
    { tool: "rhythm_transform", args: { source_path: "/a.mid", out_dir: "/out", transforms: [{ family: "x", pattern: "y", part: "bass" }] }, valid: false },
];

test("every advertised schema compiles and judges calls as the handlers do", async () => {
    const { tools } = await client.listTools();
    const validator = new AjvJsonSchemaValidator();
    const check = new Map(tools.map((tool) => [tool.name, validator.getValidator(tool.inputSchema)]));
    // Every default is a value its own argument accepts.
    const defaults = (schema, path) => Object.entries(schema.properties ?? {}).flatMap(([key, entry]) => [
        ...("default" in entry ? [[path + key, entry]] : []),
        ...defaults(entry, path + key + "."),
        ...defaults(entry.items ?? {}, path + key + "[]."),
    ]);
    for (const tool of tools)
        for (const [path, entry] of defaults(tool.inputSchema, tool.name + " "))
            assert.equal(validator.getValidator(entry)(entry.default).valid, true, path);
    for (const { tool, args, valid } of schemaCases)
        assert.equal(check.get(tool)(args).valid, valid, tool + " " + JSON.stringify(args));
});

test("drummap_analyze lists a drum file's notes", async () => {
    const midi = join(home, "kit.mid");
    writeDrumFile(midi);
    const result = await client.callTool({ name: "drummap_analyze", arguments: { source_path: midi } });
    assert.equal(result.isError, false, JSON.stringify(result));
    const notes = JSON.parse(result.content[0].text);
    assert.equal(notes.note_count, 3);
    assert.deepEqual(notes.notes.map((entry) => entry.note), [36, 38, 42]);
});

test("an unknown tool is a tool error, in any case", async () => {
    const result = await client.callTool({ name: "Drummap_Analyze", arguments: {} });
    assert.equal(result.isError, true);
    assert.equal(result.content[0].text, "unknown tool: Drummap_Analyze");
});

test("arguments that are not an object are refused with -32602", async () => {
    const reply = await sendRaw({ method: "tools/call", params: { name: "drummap_analyze", arguments: [] } });
    assert.equal(reply.error?.code, -32602, JSON.stringify(reply));
    assert.match(reply.error.message, /parameter 'arguments' must be an object/);
});

test("ping answers", async () => {
    assert.deepEqual(await client.ping(), {});
});
