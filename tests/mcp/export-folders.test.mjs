// The output folders of the five tools that write MIDI files, driven by the official
// MCP SDK's stdio client: a path with ".." or through a link that leads out of the
// folder holding it is refused before anything is made; a link that stays in its
// folder, and a plain new folder next to the source folder, are written into; a
// linked subfolder of library_export's output folder that leads out is skipped.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test export-folders.test.mjs
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { writeDrumFile, writeHookFile } from "./midi-fixtures.mjs";

const program = process.env.QUILLO_MCP_PATH;
const homes = [];

after(() => {
    for (const home of homes)
        rmSync(home, { recursive: true, force: true });
});

const connect = async () => {
    assert.ok(program, "QUILLO_MCP_PATH names the QuilloMCP binary");
    const home = mkdtempSync(join(tmpdir(), "quillo-export-folders-"));
    homes.push(home);
    const environment = { ...process.env, HOME: home, QUILLO_MCP_DB: "", QUILLO_MCP_RUNTIME: "" };
    delete environment.XDG_DATA_HOME;
    const transport = new StdioClientTransport({ command: program, args: [], env: environment, stderr: "ignore" });
    const client = new Client({ name: "quillo-export-folders-test", version: "1.0" });
    await client.connect(transport);
    return { client, home };
};

// The refusal text of a call whichever way the tool answers it (an invalid-parameters
// error, a tool error, or an error inside the result), else null and the result.
const answer = async (client, name, args) => {
    let result;
    try {
        result = await client.callTool({ name, arguments: args });
    } catch (error) {
        return { refusal: error.message, body: null };
    }
    if (result.isError)
        return { refusal: result.content[0].text, body: null };
    const body = JSON.parse(result.content[0].text);
    return { refusal: body.ok === false || body.status === "error" ? body.error : null, body };
};

// Each tool's arguments around an output folder, with the source files it needs.
const tools = {
    library_export: () => ({ limit: 5 }),
    variation_export: (home) => ({ seed_path: join(home, "src", "Groove.mid"), algorithm_id: "drum_mutation", count: 1, rng_seed: 5 }),
    split_export: (home) => ({ source_path: join(home, "src", "Groove.mid"), mode: "by_drum" }),
    hooks_export: (home) => ({ source_path: join(home, "src", "Hook.mid") }),
    rhythm_transform: (home) => ({ source_path: join(home, "src", "Groove.mid"), transforms: [{ rework: "half_time" }] }),
};

// Under home: src (the sources), lib/Beats (a watched folder with a link that leaves
// it and one that stays), away (outside lib), and music, the user's own link to lib.
const layout = async (client, home) => {
    mkdirSync(join(home, "src"));
    writeDrumFile(join(home, "src", "Groove.mid"));
    writeHookFile(join(home, "src", "Hook.mid"));
    mkdirSync(join(home, "lib", "Beats", "2024"), { recursive: true });
    mkdirSync(join(home, "away"));
    symlinkSync(join(home, "away"), join(home, "lib", "Beats", "escape"));
    symlinkSync("2024", join(home, "lib", "Beats", "current"));
    symlinkSync(join(home, "lib"), join(home, "music"));
    const scan = await answer(client, "library_scan", { folder: join(home, "lib", "Beats") });
    assert.equal(scan.body?.status, "scanned", JSON.stringify(scan));
};

const refusals = (home) => [
    {
        what: "a '..' component",
        out: join(home, "lib", "Beats") + "/../../away/x",
        refusal: `out_dir must not contain '..' components: ${join(home, "lib", "Beats")}/../../away/x`,
        untouched: join(home, "away", "x"),
    },
    {
        what: "a folder below a link that leads out",
        out: join(home, "lib", "Beats", "escape", "made"),
        refusal: `out_dir goes through a link that leads out of its folder: ${join(home, "lib", "Beats", "escape")}`,
        untouched: join(home, "away", "made"),
    },
    {
        what: "a link that leads out",
        out: join(home, "lib", "Beats", "escape"),
        refusal: `out_dir goes through a link that leads out of its folder: ${join(home, "lib", "Beats", "escape")}`,
        untouched: null,
    },
];

test("every writing tool refuses an output folder reached through '..' or a link that leads out", async () => {
    const { client, home } = await connect();
    await layout(client, home);
    try {
        for (const [tool, argumentsOf] of Object.entries(tools))
            for (const row of refusals(home)) {
                const { refusal, body } = await answer(client, tool, { ...argumentsOf(home), out_dir: row.out });
                assert.ok(refusal?.endsWith(row.refusal), `${tool}, ${row.what}: ${refusal ?? JSON.stringify(body)}`);
                if (row.untouched)
                    assert.equal(existsSync(row.untouched), false, `${tool}, ${row.what}: made ${row.untouched}`);
                assert.deepEqual(readdirSync(join(home, "away")), [], `${tool}, ${row.what}: wrote outside`);
            }
    } finally {
        await client.close();
    }
});

test("a link that stays in its folder, the user's link above the library and a new folder next to a library folder are written into", async () => {
    const { client, home } = await connect();
    await layout(client, home);
    try {
        for (const [tool, argumentsOf] of Object.entries(tools)) {
            if (tool === "library_export")
                continue; // needs a library: below
            for (const [out, real] of [[join(home, "lib", "Beats", "current"), join(home, "lib", "Beats", "2024")],
                [join(home, "lib", "Beats Export", tool), join(home, "lib", "Beats Export", tool)],
                // A link of the user's own above the watched folder is followed.
                [join(home, "music", "Beats", "2024"), join(home, "lib", "Beats", "2024")],
                [join(home, "music", "Elsewhere", tool), join(home, "lib", "Elsewhere", tool)]]) {
                const { refusal, body } = await answer(client, tool, { ...argumentsOf(home), out_dir: out });
                assert.equal(refusal, null, `${tool} into ${out}: ${refusal}`);
                assert.ok(readdirSync(real).some((name) => name.endsWith(".mid")), `${tool} into ${out}: ${JSON.stringify(body)}`);
            }
        }
    } finally {
        await client.close();
    }
});

test("library_export skips a source subfolder whose linked twin in the output folder leads out", async () => {
    const { client, home } = await connect();
    const music = join(home, "music");
    const out = join(home, "out");
    mkdirSync(join(music, "Beats", "Deep"), { recursive: true });
    mkdirSync(join(music, "Beats", "Kept"), { recursive: true });
    writeDrumFile(join(music, "Beats", "Deep", "snare.mid"));
    writeDrumFile(join(music, "Beats", "Kept", "kick.mid"));
    mkdirSync(join(home, "away"));
    mkdirSync(out);
    symlinkSync(join(home, "away"), join(out, "Deep"));
    try {
        assert.equal((await answer(client, "library_scan", { folder: music })).body.status, "scanned");
        const { refusal, body } = await answer(client, "library_export", { out_dir: out, folder: join(music, "Beats") });
        assert.equal(refusal, null);
        assert.equal(body.status, "partial", JSON.stringify(body));
        assert.deepEqual(body.files.map((f) => f.path), [join(out, "Kept", "kick.mid")]);
        assert.deepEqual(body.skipped, [{ source_path: join(music, "Beats", "Deep", "snare.mid"), reason: "bad_subfolder", detail: "Deep" }]);
        assert.deepEqual(readdirSync(join(home, "away")), []);
    } finally {
        await client.close();
    }
});
