// What QuilloMCP does with input a careless or hostile client can send: lines that
// are not one JSON text, U+0000 in strings, names that cannot be shown or would
// hide a file, names no folder can have, and tool names no tool has. Each case is
// a row: the request and the answer it gets.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test hostile-input.test.mjs
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { writeDrumFile } from "./midi-fixtures.mjs";

const program = process.env.QUILLO_MCP_PATH;
const home = mkdtempSync(join(tmpdir(), "quillo-hostile-input-"));
const drumMaps = join(home, "maps");
const music = join(home, "music");
const dataFolder = join(home, ".local", "share", "Quillo");
const environment = { ...process.env, HOME: home, QUILLO_MCP_DB: "", QUILLO_MCP_DRUMMAP_DIR: drumMaps };
delete environment.XDG_DATA_HOME;
let client;

const kit = (rows) => "# Quillo Drum Mapping v1.0\n" + rows.map(([note, name]) => `${note},x,${name},${note},x,${name},`).join("\n") + "\n";

// The tool's answer (its JSON, or its text when isError), or {code, message} of a JSON-RPC error.
const answer = async (name, args) => {
    try {
        const result = await client.callTool({ name, arguments: args });
        return result.isError ? { isError: true, text: result.content[0].text } : JSON.parse(result.content[0].text);
    } catch (error) {
        return { code: error.code, message: error.message.replace(/^MCP error -?\d+: /, "") };
    }
};

const mappingFiles = () => readdirSync(drumMaps).filter((name) => name !== "presets").sort();

before(async () => {
    assert.ok(program, "QUILLO_MCP_PATH names the QuilloMCP binary");
    mkdirSync(join(drumMaps, "presets"), { recursive: true });
    writeFileSync(join(drumMaps, "presets", "VendorA_Kit1.csv"), kit([[36, "Kick"], [38, "Snare"]]));
    writeFileSync(join(drumMaps, "presets", "VendorB_Kit2.csv"), kit([[24, "Kick"], [26, "Snare"]]));
    mkdirSync(music, { recursive: true });
    writeDrumFile(join(music, "beat.mid"));

    const transport = new StdioClientTransport({ command: program, args: [], env: environment, stderr: "ignore" });
    client = new Client({ name: "quillo-hostile-input-test", version: "1.0" });
    await client.connect(transport);
    const scanned = await answer("library_scan", { folder: music });
    assert.equal(scanned.status, "scanned", JSON.stringify(scanned));
});

after(async () => {
    await client?.close();
    rmSync(home, { recursive: true, force: true });
});

test("a line is one JSON text: anything else is a parse error, and U+0000 is JSON", async () => {
    const child = spawn(program, [], { env: environment, stdio: ["pipe", "pipe", "ignore"] });
    const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    const parseError = { jsonrpc: "2.0", id: null, error: { code: -32700, message: "parse error" } };
    const rows = [
        [`{"jsonrpc":"2.0","id":1,"method":"ping"} xyz`, parseError],
        [`{"jsonrpc":"2.0","id":2,"method":"ping"}{"jsonrpc":"2.0","id":3,"method":"ping"}`, parseError],
        [`{'jsonrpc':'2.0','id':4,'method':'ping'}`, parseError],
        [`{"jsonrpc":"2.0","id":5,"method":"ping",}`, parseError],
        [`{"jsonrpc":"2.0","id":6,"method":"ping"}`, { jsonrpc: "2.0", id: 6, result: {} }],
        [`{"jsonrpc":"2.0","id":7,"method":"ping","params":{"note":"a\\u0000b"}}`, { jsonrpc: "2.0", id: 7, result: {} }],
        [`{"jsonrpc":"2.0","id":"a\\u0000b","method":"ping"}`,
            { jsonrpc: "2.0", id: null, error: { code: -32600, message: "invalid request (id holds a NUL character)" } }],
        [`{"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"drummap_write","arguments":{"name":"k\\u0000","rows":[]}}}`,
            { jsonrpc: "2.0", id: 8, error: { code: -32602, message: "argument 'name' must not contain a NUL character (\\u0000)" } }],
    ];
    try {
        for (const [line, expected] of rows) {
            child.stdin.write(line + "\n");
            const { value } = await lines.next();
            assert.deepEqual(JSON.parse(value), expected, line);
        }
    } finally {
        child.stdin.end();
        await new Promise((resolve) => child.once("exit", resolve));
    }
});

// Every control character (and DEL) a client sends comes back in the reply and in
// the tool's text as an escape of the JSON standard: JSON.parse reads each line.
test("replies and tool texts holding control characters are JSON", async () => {
    const child = spawn(program, [], { env: environment, stdio: ["pipe", "pipe", "ignore"] });
    const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    const codes = [...Array(31).keys()].map((i) => i + 1).concat([0x7f]);
    try {
        for (const code of codes) {
            const text = `a${String.fromCharCode(code)}b`;
            const escaped = `a\\u${code.toString(16).padStart(4, "0")}b`;
            child.stdin.write(`{"jsonrpc":"2.0","id":"${escaped}","method":"${escaped}"}\n`);
            const unknown = (await lines.next()).value;
            assert.deepEqual(JSON.parse(unknown), { jsonrpc: "2.0", id: text, error: { code: -32601, message: `method not found: ${text}` } },
                `U+${code.toString(16)}: ${unknown}`);

            child.stdin.write(`{"jsonrpc":"2.0","id":${code},"method":"tools/call","params":{"name":"variation_export",` +
                `"arguments":{"seed_path":"/x.mid","out_dir":"/tmp/x","algorithm_id":"${escaped}"}}}\n`);
            const reply = JSON.parse((await lines.next()).value);
            assert.equal(reply.id, code);
            const answer = JSON.parse(reply.result.content[0].text);
            assert.ok(answer.error.includes(`'${text}'`), `U+${code.toString(16)}: ${reply.result.content[0].text}`);
        }
    } finally {
        child.stdin.end();
        await new Promise((resolve) => child.once("exit", resolve));
    }
});

test("U+0000 in any argument of a tool is refused with -32602 and the request's id", async () => {
    const nul = (argument) => ({ code: -32602, message: `argument '${argument}' must not contain a NUL character (\\u0000)` });
    const beat = join(music, "beat.mid");
    const rows = [
        ["drummap_write", { name: "Kit\0A", rows: [] }, nul("name")],
        ["drummap_write", { name: "Kit", rows: [{ source_note: 36, target_note: 38, comment: "a\0" }] }, nul("rows[0].comment")],
        ["drummap_create", { source_preset: "VendorA_Kit1", target_preset: "VendorB_Kit2", name: "\0" }, nul("name")],
        ["drummap_analyze", { source_path: beat + "\0.txt" }, nul("source_path")],
        ["library_folders", { name: "mus\0ic" }, nul("name")],
        ["library_query", { folder: music + "\0" }, nul("folder")],
        ["library_scan", { folder: music + "\0/x" }, nul("folder")],
        ["rename_preview", { paths: [beat], names: ["x\0y"] }, nul("names[0]")],
        ["rename_preview", { paths: [beat + "\0"] }, nul("paths[0]")],
        ["analyze_file", { source_paths: [beat, "/\0"] }, nul("source_paths[1]")],
        ["no_such_tool", { name: "\0" }, { isError: true, text: "unknown tool: no_such_tool" }],
    ];
    for (const [name, args, expected] of rows)
        assert.deepEqual(await answer(name, args), expected, `${name} ${JSON.stringify(args)}`);
    assert.deepEqual(mappingFiles(), []);
});

test("a mapping name that cannot be shown or would hide the file is refused before anything is written", async () => {
    const refused = (error) => ({ ok: false, status: "error", error });
    const unshowable = (code) => refused(`name holds a character that cannot be shown (U+${code})`);
    const hidden = refused("name must not start with '.' (that makes a hidden file)");
    const presets = { source_preset: "VendorA_Kit1", target_preset: "VendorB_Kit2" };
    const rows = [
        ["drummap_write", { name: "Kit\nA", rows: [] }, unshowable("000A")],
        ["drummap_write", { name: "Kit\u0007", rows: [] }, unshowable("0007")],
        ["drummap_write", { name: "Kit\u0085A", rows: [] }, unshowable("0085")],
        ["drummap_write", { name: "Kit\u2028A", rows: [] }, unshowable("2028")],
        ["drummap_write", { name: "\ud800Kit", rows: [] }, unshowable("FFFD")],
        ["drummap_write", { name: ".hidden", rows: [] }, hidden],
        ["drummap_write", { name: "*.x", rows: [] }, hidden],
        ["drummap_create", { ...presets, name: "Kit\rA" }, unshowable("000D")],
        ["drummap_create", { ...presets, name: "\udfffKit" }, unshowable("FFFD")],
        ["drummap_create", { ...presets, name: ".Kit" }, hidden],
    ];
    for (const [name, args, expected] of rows)
        assert.deepEqual(await answer(name, args), expected, `${name} ${JSON.stringify(args)}`);
    assert.deepEqual(mappingFiles(), []);

    const written = await answer("drummap_write", { name: "Kit A", rows: [] });
    assert.equal(written.status, "written", JSON.stringify(written));
    assert.deepEqual(mappingFiles(), ["Kit A.csv"]);
});

test("a rename to a name that would hide the file or cannot be shown is a conflict", async () => {
    const beat = join(music, "beat.mid");
    const rows = [
        ["..", "...mid", "hidden"],
        ["../x", ".._x.mid", "hidden"],
        [".beat", ".beat.mid", "hidden"],
        ["a\u007fb", "a\u007fb.mid", "unshowable"],
        ["a\u2029b", "a\u2029b.mid", "unshowable"],
    ];
    for (const [typed, newName, conflict] of rows) {
        const preview = await answer("rename_preview", { paths: [beat], names: [typed] });
        assert.equal(preview.status, "preview", JSON.stringify(preview));
        assert.deepEqual(preview.rows.map((row) => [row.new_name, row.status, row.conflict]), [[newName, "conflict", conflict]], typed);
        assert.equal(preview.can_apply, false, typed);
    }
    const fine = await answer("rename_preview", { paths: [beat], names: ["a.b"] });
    assert.deepEqual(fine.rows.map((row) => [row.new_name, row.status]), [["a.b.mid", "rename"]]);
});

test("library_folders says a name longer than any folder name is too long", async () => {
    const tooLong = { ok: false, status: "error", error: "name is too long: a folder name has at most 255 bytes in UTF-8" };
    const rows = [
        ["x".repeat(100000), tooLong],
        ["x".repeat(256), tooLong],
        ["\u00e9".repeat(128), tooLong],
    ];
    for (const [name, expected] of rows)
        assert.deepEqual(await answer("library_folders", { name }), expected, `${name.length} characters`);
    for (const name of ["x".repeat(255), "\u00e9".repeat(127)]) {
        const found = await answer("library_folders", { name });
        assert.equal(found.ok, true, JSON.stringify(found).slice(0, 200));
    }
    assert.equal((await answer("library_folders", { name: "music" })).ok, true);
});

// A search text is at most 1000 characters long, as in the window's search field: a
// longer one is refused at once, and the requests after it are answered.
test("library_query refuses a search text longer than 1000 characters and goes on answering", async () => {
    const tooLong = (key) => ({ isError: true, text: `${key} is too long: a search text has at most 1000 characters` });
    const rows = [
        [{ text: "a ".repeat(500000) }, tooLong("text")],
        [{ text: "x".repeat(400000) }, tooLong("text")],
        [{ text: "x".repeat(1001) }, tooLong("text")],
        [{ text: "\u00e9".repeat(1001) }, tooLong("text")],
        [{ name: "x".repeat(1001) }, tooLong("name")],
        [{ name: " ".repeat(1001) }, tooLong("name")],
        [{ text: "x".repeat(16000000) }, tooLong("text")],
    ];
    const child = spawn(program, [], { env: environment, stdio: ["pipe", "pipe", "ignore"] });
    const exited = new Promise((resolve) => child.once("exit", resolve));
    const within = (promise, what) => Promise.race([promise, new Promise((resolve, reject) =>
        setTimeout(() => reject(new Error(`no ${what} within 120 s`)), 120000).unref())]);
    const replies = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
    const reply = async () => JSON.parse((await within(replies.next(), "reply")).value);
    const call = (id, args) => JSON.stringify({ jsonrpc: "2.0", id, method: "tools/call", params: { name: "library_query", arguments: args } });
    const text = (reply) => reply.result.isError ? { isError: true, text: reply.result.content[0].text } : JSON.parse(reply.result.content[0].text);
    try {
        for (const [index, [args, expected]] of rows.entries()) {
            child.stdin.write(call(index, args) + "\n" + JSON.stringify({ jsonrpc: "2.0", id: "ping", method: "ping" }) + "\n");
            const label = Object.entries(args).map(([key, value]) => `${key}: ${value.length} characters`).join();
            assert.deepEqual(text(await reply()), expected, label);
            assert.deepEqual(await reply(), { jsonrpc: "2.0", id: "ping", result: {} }, label);
        }
        // At the limit the text is a search like any other: every word must match.
        child.stdin.write(call("at", { text: "beat ".repeat(200) }) + "\n" + call("over", { text: "beat ".repeat(199) + "other" }) + "\n");
        assert.deepEqual(text(await reply()).map((row) => row.file_name), ["beat.mid"]);
        assert.deepEqual(text(await reply()), []);
        child.stdin.write(call("last", { text: "x".repeat(16000000) }) + "\n");
        child.stdin.end();
        assert.deepEqual(text(await reply()), tooLong("text"));
        assert.equal(await within(exited, "exit"), 0, "the end of input ends the program");
    } finally {
        child.kill("SIGKILL");
    }
});

test("only the 46 tool names become usage keys; every other name counts under one key", async () => {
    const countsFile = join(dataFolder, "usage_counts.json");
    const countsNow = () => JSON.parse(readFileSync(countsFile, "utf8")).counts;
    await answer("library_stats", {});
    const before = countsNow();
    for (const name of ["z".repeat(1000000), "Library_Query", "drummap_analyze\n"])
        assert.equal((await answer(name, {})).isError, true);
    await answer("library_stats", {});

    assert.ok(statSync(countsFile).size < 10000, `${statSync(countsFile).size} bytes`);
    const counts = countsNow();
    const toolKeys = Object.keys(counts).filter((key) => key.startsWith("mcp.") && !key.startsWith("mcp.client.") && key !== "mcp.used");
    assert.equal(counts["mcp.unknown"] - (before["mcp.unknown"] ?? 0), 3, JSON.stringify(toolKeys).slice(0, 300));
    assert.equal(counts["mcp.library_stats"] - before["mcp.library_stats"], 1);
    const { tools } = await client.listTools();
    const known = new Set(tools.map((tool) => "mcp." + tool.name));
    assert.deepEqual(toolKeys.filter((key) => !known.has(key)), ["mcp.unknown"]);
});
