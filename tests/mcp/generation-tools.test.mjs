// The generation tools of QuilloMCP driven by the official MCP SDK's stdio client:
// a local variation export needs no Doruvu and finds its own files again on a
// rerun; stack_generate refuses what it does not offer and needs a Doruvu.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test generation-tools.test.mjs
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const program = process.env.QUILLO_MCP_PATH;
const homes = [];

// A client on a fresh program whose HOME is a fresh folder: no library, no Doruvu.
const connect = async () => {
    assert.ok(program, "QUILLO_MCP_PATH names the QuilloMCP binary");
    const home = mkdtempSync(join(tmpdir(), "quillo-generation-tools-"));
    homes.push(home);
    const environment = { ...process.env, HOME: home, QUILLO_MCP_DB: "", QUILLO_MCP_RUNTIME: "" };
    delete environment.XDG_DATA_HOME;
    const transport = new StdioClientTransport({ command: program, args: [], env: environment, stderr: "ignore" });
    const client = new Client({ name: "quillo-generation-test", version: "1.0" });
    await client.connect(transport);
    return { client, home };
};

const call = async (client, name, args) => {
    const result = await client.callTool({ name, arguments: args });
    assert.ok(!result.isError, result.content[0].text);
    return JSON.parse(result.content[0].text);
};

const variableLength = (value) => {
    const bytes = [value & 0x7f];
    for (value >>= 7; value > 0; value >>= 7)
        bytes.unshift((value & 0x7f) | 0x80);
    return bytes;
};

// Four bars of sixteenth hats with kicks on one and snares on three, channel 10.
const writeDrumGroove = (path) => {
    const events = [];
    let previous = 0;
    const at = (tick, bytes) => {
        events.push(...variableLength(tick - previous), ...bytes);
        previous = tick;
    };
    for (let step = 0; step < 64; ++step) {
        const tick = step * 120;
        const hits = [42, ...(step % 8 === 0 ? [36] : []), ...(step % 8 === 4 ? [38] : [])];
        for (const note of hits)
            at(tick, [0x99, note, 100]);
        for (const note of hits)
            at(tick + 60, [0x89, note, 0]);
    }
    at(previous, [0xff, 0x2f, 0x00]);
    const length = [24, 16, 8, 0].map((shift) => (events.length >> shift) & 0xff);
    const header = [0x4d, 0x54, 0x68, 0x64, 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xe0];
    writeFileSync(path, Buffer.from([...header, 0x4d, 0x54, 0x72, 0x6b, ...length, ...events]));
};

after(() => {
    for (const home of homes)
        rmSync(home, { recursive: true, force: true });
});

test("a local variation export writes distinct files and reports them existing on a rerun", async () => {
    const { client, home } = await connect();
    const seed = join(home, "Groove.mid");
    writeDrumGroove(seed);
    const outDir = join(home, "variations");
    const args = { seed_path: seed, algorithm_id: "drum_mutation", out_dir: outDir, count: 3, rng_seed: 11 };
    try {
        const first = await call(client, "variation_export", args);
        assert.equal(first.status, "exported", JSON.stringify(first));
        assert.deepEqual([first.requested, first.created, first.existing], [3, 3, 0]);
        const names = first.files.map((f) => f.path.slice(outDir.length + 1));
        assert.equal(new Set(names).size, 3);
        for (const [i, file] of first.files.entries())
            assert.match(names[i], new RegExp(`^Groove__drum_mutation_.*_h${file.content_hash}\\.mid$`));
        assert.deepEqual(readdirSync(outDir).sort(), [...names].sort());

        const rerun = await call(client, "variation_export", args);
        assert.equal(rerun.status, "exported");
        assert.deepEqual([rerun.created, rerun.existing], [0, 3]);
        assert.ok(rerun.files.every((f) => f.preexisting));
        assert.deepEqual(readdirSync(outDir).sort(), [...names].sort());
    } finally {
        await client.close();
    }
});

test("stack_generate refuses shrinkexpand and needs a running Doruvu", async () => {
    const { client, home } = await connect();
    const seed = join(home, "Groove.mid");
    writeDrumGroove(seed);
    try {
        assert.deepEqual(await call(client, "stack_generate", { seed_path: seed, algorithm_id: "shrinkexpand" }), {
            ok: false,
            error: "unknown algorithm_id 'shrinkexpand' (one of: drum_mutation, bassfromchord, chordmelodyshuffle, "
                + "melodyvariationy, melodyvariationmarkov, motifextractor, chordgen, melody_ai_attention, "
                + "melody_ai_chords, drums_ai, trio_ai)",
        });
        assert.deepEqual(await call(client, "stack_generate", { seed_path: seed, algorithm_id: "drum_mutation" }),
            { ok: false, error: "endpoint unavailable (no Doruvu listening?)" });
    } finally {
        await client.close();
    }
});
