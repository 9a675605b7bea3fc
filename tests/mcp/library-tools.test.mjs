// The library tools of QuilloMCP driven by the official MCP SDK's stdio client, each
// program on a library of its own.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test library-tools.test.mjs
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const program = process.env.QUILLO_MCP_PATH;
const homes = [];

// A client on a fresh program whose HOME is a fresh folder; extra environment on top.
const connect = async (env = {}) => {
    assert.ok(program, "QUILLO_MCP_PATH names the QuilloMCP binary");
    const home = mkdtempSync(join(tmpdir(), "quillo-library-tools-"));
    homes.push(home);
    const environment = { ...process.env, HOME: home, QUILLO_MCP_DB: "", ...env };
    delete environment.XDG_DATA_HOME;
    const transport = new StdioClientTransport({ command: program, args: [], env: environment, stderr: "ignore" });
    const client = new Client({ name: "quillo-library-test", version: "1.0" });
    await client.connect(transport);
    return { client, home };
};

const call = async (client, name, args) => {
    const result = await client.callTool({ name, arguments: args });
    return { result, body: result.isError ? result.content[0].text : JSON.parse(result.content[0].text) };
};

after(() => {
    for (const home of homes)
        rmSync(home, { recursive: true, force: true });
});

test("library_folders refuses a name that is not a string and a library it cannot read", async () => {
    const { client, home } = await connect();
    try {
        assert.deepEqual((await call(client, "library_folders", { name: 7 })).body,
            { ok: false, status: "error", error: "name must be a string" });
        assert.deepEqual((await call(client, "library_folders", {})).body,
            { ok: false, status: "error", error: "cannot read library" });
    } finally {
        await client.close();
    }
    const empty = join(home, "empty.db");
    writeFileSync(empty, "");
    const other = await connect({ QUILLO_MCP_DB: empty });
    try {
        assert.equal((await call(other.client, "library_folders", { name: "x" })).body.error, "cannot read library");
    } finally {
        await other.client.close();
    }
});
