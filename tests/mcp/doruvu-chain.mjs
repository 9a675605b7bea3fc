// Run by the C++ test DoruvuRemoteChain, which hosts a Doruvu and pumps its message
// loop: the SDK client reaches it through QuilloMCP's discovery, loads a cell and
// reads the cell back from the state document. Not a McpNode test of its own.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> QUILLO_CHAIN_MIDI=<file.mid> node --test doruvu-chain.mjs
import { basename } from "node:path";
import { test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const program = process.env.QUILLO_MCP_PATH;
const midi = process.env.QUILLO_CHAIN_MIDI;

const call = async (client, name, args) => {
    const result = await client.callTool({ name, arguments: args });
    assert.ok(!result.isError, result.content[0].text);
    return JSON.parse(result.content[0].text);
};

test("stack_load and get_state reach the hosted Doruvu", async () => {
    assert.ok(program && midi, "QUILLO_MCP_PATH and QUILLO_CHAIN_MIDI are set");
    const transport = new StdioClientTransport({ command: program, args: [], env: { ...process.env }, stderr: "inherit" });
    const client = new Client({ name: "quillo-chain-test", version: "1.0" });
    await client.connect(transport);
    try {
        const before = (await call(client, "get_state", {})).state;
        assert.equal(before.stack.rows.length, 4);
        assert.deepEqual(before.stack.rows[2].cells[1], { col: 1, state: "empty" });

        const loaded = await call(client, "stack_load", { path: midi, row: 2, col: 1 });
        assert.equal(loaded.ok, true, JSON.stringify(loaded));
        assert.equal(loaded.status, "loaded");
        assert.equal(loaded.row, 2);
        assert.equal(loaded.col, 1);

        const after = (await call(client, "get_state", {})).state;
        const cell = after.stack.rows[2].cells[1];
        assert.notEqual(cell.state, "empty", JSON.stringify(cell));
        assert.equal(cell.name, basename(midi, ".mid"));
        assert.equal(after.stack.rows[0].cells[0].state, "empty");
    } finally {
        await client.close();
    }
});
