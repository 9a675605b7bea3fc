// The drum-template, genre, collection and rename-preview tools of QuilloMCP, driven
// by the official MCP SDK's stdio client with a home and DrumMap folder of their own.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test definition-tools.test.mjs
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const program = process.env.QUILLO_MCP_PATH;
const home = mkdtempSync(join(tmpdir(), "quillo-definition-tools-"));
const drumMaps = join(home, "maps");
const dataFolder = join(home, ".local", "share", "Quillo");
const missingLibrary = join(home, "no-library.db");
let client;

const kit = (rows) => "# Quillo Drum Mapping v1.0\n" + rows.map(([note, name]) => `${note},x,${name},${note},x,${name},`).join("\n") + "\n";

const call = async (name, args = {}) => {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, false, JSON.stringify(result));
    return JSON.parse(result.content[0].text);
};

before(async () => {
    assert.ok(program, "QUILLO_MCP_PATH names the QuilloMCP binary");
    mkdirSync(join(drumMaps, "presets"), { recursive: true });
    writeFileSync(join(drumMaps, "presets", "VendorA_Kit1.csv"), kit([[36, "Kick"], [38, "Snare"], [51, "Ride Cymbal"]]));
    writeFileSync(join(drumMaps, "presets", "VendorB_Kit2.csv"), kit([[24, "Kick"], [26, "Snare"]]));
    mkdirSync(dataFolder, { recursive: true });
    writeFileSync(join(dataFolder, "settings.json"), JSON.stringify({
        flexibleCollections: { keys_user_defined: { name: "Keys", icon: "K", search_terms: ["keys"], enabled: false } },
    }));

    const env = { ...process.env, HOME: home, QUILLO_MCP_DRUMMAP_DIR: drumMaps, QUILLO_MCP_DB: missingLibrary };
    const transport = new StdioClientTransport({ command: program, args: [], env, stderr: "ignore" });
    client = new Client({ name: "quillo-definition-tools-test", version: "1.0" });
    await client.connect(transport);
});

after(async () => {
    await client?.close();
    rmSync(home, { recursive: true, force: true });
});

test("drummap_presets lists the templates and shows one by any spelling", async () => {
    const listed = await call("drummap_presets");
    assert.equal(listed.status, "listed");
    assert.deepEqual(listed.presets.map((entry) => [entry.name, entry.vendor, entry.product, entry.row_count]),
        [["VendorA_Kit1", "VendorA", "Kit1", 3], ["VendorB_Kit2", "VendorB", "Kit2", 2]]);

    const found = await call("drummap_presets", { name: "vendora_kit1.CSV" });
    assert.equal(found.status, "found");
    assert.deepEqual(found.rows[2], { note: 51, instrument: "Ride Cymbal" });
});

test("drummap_create writes the default name into the DrumMap folder and refuses a second time", async () => {
    const written = await call("drummap_create", { source_preset: "VendorA_Kit1", target_preset: "VendorB_Kit2" });
    assert.equal(written.status, "written", JSON.stringify(written));
    assert.equal(written.path, join(drumMaps, "Kit1_to_Kit2.csv"));
    assert.equal(written.mapped + written.unmapped.length, written.row_count);
    assert.match(readFileSync(written.path, "utf8"), /^# Quillo Drum Mapping v1\.0\r\n/);

    const again = await call("drummap_create", { source_preset: "VendorA_Kit1", target_preset: "VendorB_Kit2" });
    assert.deepEqual(again, { ok: false, status: "error",
        error: "a mapping named 'Kit1_to_Kit2.csv' already exists (pass overwrite:true or another name)" });
    const escaping = await call("drummap_create", { source_preset: "VendorA_Kit1", target_preset: "VendorB_Kit2", name: "../up" });
    assert.equal(escaping.error, "name must not contain path separators, '.' or '..'");
    assert.equal(existsSync(join(home, "up.csv")), false);
});

test("collection_list reads the home settings and needs no library without counts", async () => {
    const listed = await call("collection_list");
    assert.equal(listed.ok, true);
    const keys = listed.collections.find((entry) => entry.id === "keys_user_defined");
    assert.equal(keys.name, "Keys");
    assert.equal(keys.enabled, false);
    assert.equal(listed.collections.filter((entry) => entry.built_in).length, 7);
    assert.equal("file_count" in keys, false);
});

test("the library tools open QUILLO_MCP_DB read-only and say when they cannot", async () => {
    const prefix = "cannot open library database (read-only): ";
    for (const [name, args] of [["genre_list", {}], ["genre_suggest", { limit: 3 }], ["collection_list", { with_counts: true }]]) {
        const result = await call(name, args);
        assert.equal(result.status, "error", name);
        assert.ok(result.error.startsWith(prefix), result.error);
    }
    assert.equal(existsSync(missingLibrary), false, "a read-only open creates nothing");
});

test("rename_preview checks its arguments in order before it reads the library", async () => {
    const cases = [
        [{ paths: ["/a.mid"], folder: "/x", names: 3 }, "provide exactly one of paths or folder"],
        [{}, "provide exactly one of paths or folder"],
        [{ paths: ["/a.mid"], names: ["a"], rules: {} }, "provide names or rules, not both"],
        [{ paths: [] }, "paths must contain 1..500 absolute paths"],
        [{ paths: Array.from({ length: 501 }, (_, i) => `/f${i}.mid`) }, "paths must contain 1..500 absolute paths"],
        [{ folder: "relative/folder" }, "folder must be an absolute path; look up a folder by name with library_folders"],
        [{ folder: "/x", names: "a" }, "names must be an array of strings"],
        [{ folder: "/x", rules: [] }, "rules must be an object"],
        [{ folder: "/x" }, `cannot read library (database file not found: ${missingLibrary})`],
    ];
    for (const [args, error] of cases)
        assert.deepEqual(await call("rename_preview", args), { ok: false, status: "error", error }, JSON.stringify(args));
});
