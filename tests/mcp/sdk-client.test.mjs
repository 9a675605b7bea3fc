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

test("initialize negotiates the newest version and names the server", () => {
    assert.equal(negotiated, "2025-11-25");
    assert.equal(client.getServerVersion().name, "quillo");
    assert.equal(client.getServerVersion().version, "2.3.1");
    assert.match(client.getInstructions(), /^Quillo is a MIDI library manager\./);
});

test("tools/list gives the 46 tools in order, ten annotated", async () => {
    const { tools } = await client.listTools();
    assert.equal(tools.length, 46);
    assert.equal(tools[0].name, "library_query");
    assert.equal(tools[45].name, "list_masters");
    assert.equal(tools.filter((tool) => tool.annotations).length, 10);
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
