// The library tools of QuilloMCP driven by the official MCP SDK's stdio client, each
// program on a library of its own.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test library-tools.test.mjs
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { writeDrumFile, writeHookFile } from "./midi-fixtures.mjs";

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

const registryPath = (home) => join(home, ".local", "share", "Quillo", "registry.dat");
const changeCounter = (home) => readFileSync(registryPath(home)).readInt32LE(50734048);

after(() => {
    for (const home of homes)
        rmSync(home, { recursive: true, force: true });
});

test("library_folders refuses a name that is not a string and a library it cannot read", async () => {
    const { client, home } = await connect();
    try {
        assert.deepEqual((await call(client, "library_folders", { name: 7 })).body,
            { ok: false, status: "error", error: "name must be a string" });
        const library = join(home, ".local", "share", "Quillo", "db", "Quillo_Library.db");
        assert.deepEqual((await call(client, "library_folders", {})).body,
            { ok: false, status: "error", error: `cannot read library (database file not found: ${library})` });
    } finally {
        await client.close();
    }
    const empty = join(home, "empty.db");
    writeFileSync(empty, "");
    const other = await connect({ QUILLO_MCP_DB: empty });
    try {
        assert.equal((await call(other.client, "library_folders", { name: "x" })).body.error, "cannot read library (missing table watched_folders)");
    } finally {
        await other.client.close();
    }
});

test("a scanned folder is listed, found by name, queried, rated and counted", async () => {
    const { client, home } = await connect();
    const music = join(home, "music");
    mkdirSync(join(music, "Beats", "Deep"), { recursive: true });
    writeDrumFile(join(music, "Beats", "kick.mid"));
    writeDrumFile(join(music, "Beats", "Deep", "snare.mid"));
    writeFileSync(join(music, "broken.mid"), "not midi");
    try {
        const scanned = (await call(client, "library_scan", { folder: music + "/" })).body;
        assert.equal(scanned.status, "scanned", JSON.stringify(scanned));
        assert.equal(scanned.folder, music);
        assert.deepEqual(scanned.counts, { scanned: 2, added: 2, updated: 0, removed: 0, skipped: 1, corrupted: 1 });
        assert.equal(scanned.corrupted[0].path, join(music, "broken.mid"));
        assert.equal((await call(client, "library_scan", { folder: music })).body.status, "noop");
        assert.match((await call(client, "library_scan", { folder: join(music, "Beats") })).body.error, /already inside/);

        const listed = (await call(client, "library_folders", {})).body;
        assert.equal(listed.status, "listed");
        assert.deepEqual(listed.folders.map((f) => [f.name, f.file_count]), [["music", 2]]);
        const found = (await call(client, "library_folders", { name: "DEEP" })).body;
        assert.deepEqual(found.matches.map((m) => [m.path, m.file_count]), [[join(music, "Beats", "Deep"), 1]]);

        const page = (await call(client, "library_query", { with_total: true, sort: "FileName" })).body;
        assert.equal(page.total_matches, 2);
        assert.deepEqual(page.files.map((f) => f.file_name), ["kick.mid", "snare.mid"]);

        const paths = [join(music, "Beats", "kick.mid"), join(music, "Beats", "kick.mid") + "/"];
        const before = changeCounter(home);
        const rated = (await call(client, "library_rate", { paths, rating: 5 })).body;
        assert.equal(rated.status, "updated");
        assert.equal(rated.matched, 1);
        assert.equal(changeCounter(home), before + 1);
        assert.equal((await call(client, "library_rate", { paths, rating: 5 })).body.status, "noop");
        assert.equal(changeCounter(home), before + 1);
        const stats = (await call(client, "library_stats", {})).body;
        assert.equal(stats.total_files, 2);
        assert.equal(stats.static_counts.favorites, 1);
    } finally {
        await client.close();
    }
});

test("an edit leaves another build's registry file alone and says the signal failed", async () => {
    const { client, home } = await connect();
    const music = join(home, "music");
    mkdirSync(music, { recursive: true });
    writeDrumFile(join(music, "kick.mid"));
    try {
        assert.equal((await call(client, "library_scan", { folder: music })).body.status, "scanned");
        const foreign = Buffer.alloc(4096, 7);
        writeFileSync(registryPath(home), foreign);
        const rated = (await call(client, "library_rate", { paths: [join(music, "kick.mid")], rating: 3 })).body;
        assert.equal(rated.status, "updated");
        assert.equal(rated.notify_failed, true);
        assert.deepEqual(readFileSync(registryPath(home)), foreign);
    } finally {
        await client.close();
    }
});

test("library_export copies a folder with its subfolders, finds the copies again, and scans a watched target", async () => {
    const { client, home } = await connect();
    const music = join(home, "music");
    const out = join(home, "out");
    mkdirSync(join(music, "Beats", "Deep"), { recursive: true });
    writeDrumFile(join(music, "Beats", "kick.mid"));
    writeDrumFile(join(music, "Beats", "Deep", "snare.mid"));
    try {
        assert.equal((await call(client, "library_scan", { folder: music })).body.status, "scanned");
        const first = (await call(client, "library_export", { out_dir: out, folder: join(music, "Beats") + "/" })).body;
        assert.equal(first.status, "exported", JSON.stringify(first));
        assert.deepEqual(first.files.map((f) => [f.path, f.status, f.transformed]),
            [[join(out, "Deep", "snare.mid"), "created", false], [join(out, "kick.mid"), "created", false]]);
        assert.deepEqual(readFileSync(join(out, "kick.mid")), readFileSync(join(music, "Beats", "kick.mid")));
        const again = (await call(client, "library_export", { out_dir: out, folder: join(music, "Beats") })).body;
        assert.deepEqual([again.created, again.existing], [0, 2]);

        await assert.rejects(client.callTool({ name: "library_export", arguments: { out_dir: out, scan: "yes" } }),
            /non-boolean argument 'scan'/);

        const before = changeCounter(home);
        const inside = join(music, "exported");
        const scanned = (await call(client, "library_export",
            { out_dir: inside, name_contains: "kick", scan: true })).body;
        assert.equal(scanned.created, 1, JSON.stringify(scanned));
        assert.equal(scanned.scan.status, "scanned", JSON.stringify(scanned.scan));
        assert.equal(scanned.scan.counts.added, 1);
        assert.equal(changeCounter(home), before + 1);
        const outside = (await call(client, "library_export", { out_dir: out, name_contains: "snare", scan: true })).body;
        assert.deepEqual(outside.scan, { status: "skipped", reason: "not_watched" });
    } finally {
        await client.close();
    }
});

test("rhythm_transform writes a style and a rework under their names and refuses channel 0", async () => {
    const { client, home } = await connect();
    const source = join(home, "Funk Beat.mid");
    const out = join(home, "rhythms");
    writeDrumFile(source);
    try {
        const made = (await call(client, "rhythm_transform", {
            source_path: source, out_dir: out, output_channel: "auto",
            transforms: [{ family: "cuban_pop", pattern: "tresillo" }, { rework: "half_time" }],
        })).body;
        assert.equal(made.ok, true, JSON.stringify(made));
        assert.deepEqual(made.files.map((f) => f.path),
            [join(out, "FunkBeat_cuban_pop_tresillo.mid"), join(out, "FunkBeat_half_time.mid")]);
        for (const channel of [0, "AUTO"])
            await assert.rejects(client.callTool({
                name: "rhythm_transform",
                arguments: { source_path: source, out_dir: out, output_channel: channel, transforms: [{ rework: "half_time" }] },
            }), channel === 0 ? /output_channel must be 'auto' or an integer 1\.\.16/ : /non-integer argument 'output_channel'/);
    } finally {
        await client.close();
    }
});

test("analyze_file and hooks_find read a file; hooks_export writes best, all and hidden_gem", async () => {
    const { client, home } = await connect();
    const source = join(home, "Song.mid");
    const out = join(home, "hooks");
    writeHookFile(source);
    try {
        const report = (await call(client, "analyze_file", { source_path: source, sections: ["summary", "meta"] })).body;
        assert.equal(report.summary.total_notes, 32, JSON.stringify(report));
        assert.equal(report.meta.tempo_map[0].bpm, 96);
        await assert.rejects(client.callTool({ name: "analyze_file", arguments: { source_paths: [source], sections: ["tracks"] } }),
            /batch mode supports summary\|harmony\|groove\|histogram only/);

        const found = (await call(client, "hooks_find", { source_path: source })).body;
        assert.equal(found.count, 1, JSON.stringify(found));
        assert.equal(found.results[0].hooks[0].label, "A");
        assert.equal(found.results[0].tempo, 0, "not in the library");

        const best = (await call(client, "hooks_export", { source_path: source, out_dir: out })).body;
        assert.equal(best.status, "exported", JSON.stringify(best));
        assert.equal(best.results[0].files.length, 1);
        const all = (await call(client, "hooks_export", { source_path: source, out_dir: out, which: "all" })).body;
        assert.equal(all.existing, 1, JSON.stringify(all));
        assert.equal(readdirSync(out).length, all.results[0].files.length);
        const gem = (await call(client, "hooks_export", { source_path: source, out_dir: out, which: "hidden_gem" })).body;
        assert.equal(gem.created, 0, JSON.stringify(gem));
        assert.equal(gem.results[0].status, found.results[0].hidden_gem === null ? "no_hooks" : "exported");
    } finally {
        await client.close();
    }
});

test("split_export's dry run creates nothing; a real run writes the parts once", async () => {
    const { client, home } = await connect();
    const source = join(home, "Beat.mid");
    const out = join(home, "parts");
    writeDrumFile(source);
    try {
        const dry = (await call(client, "split_export", { source_path: source, mode: "by_drum", dry_run: true, out_dir: out, scan: true })).body;
        assert.equal(dry.status, "dry_run", JSON.stringify(dry));
        assert.equal(dry.out_dir, null);
        assert.deepEqual(dry.scan, { status: "skipped", reason: "dry_run" });
        assert.deepEqual(dry.results[0].parts.map((p) => p.suggested_row), [0, 0, 0]);
        assert.equal(existsSync(out), false);

        const made = (await call(client, "split_export", { source_path: source, mode: "by_drum", out_dir: out })).body;
        assert.equal(made.created, 3, JSON.stringify(made));
        const again = (await call(client, "split_export", { source_path: source, mode: "by_drum", out_dir: out })).body;
        assert.equal(again.existing, 3);
        assert.equal(again.status, "exported");
        await assert.rejects(client.callTool({ name: "split_export", arguments: { source_path: source, voices: 6, dry_run: true } }),
            /voices must be in range 2\.\.5/);
    } finally {
        await client.close();
    }
});
