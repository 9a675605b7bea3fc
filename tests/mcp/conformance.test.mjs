// The MCP conformance suite's server scenarios that apply to a stdio, tools-only
// server, run against QuilloMCP through the test bridge.
// Usage: QUILLO_MCP_PATH=<QuilloMCP> node --test conformance.test.mjs
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { startBridge } from "./http-bridge.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const program = process.env.QUILLO_MCP_PATH;
const home = mkdtempSync(join(tmpdir(), "quillo-conformance-"));
let bridge;

before(async () => {
    assert.ok(program, "QUILLO_MCP_PATH names the QuilloMCP binary");
    bridge = await startBridge({ program, env: { ...process.env, HOME: home } });
});

after(async () => {
    await bridge?.close();
    rmSync(home, { recursive: true, force: true });
});

const runScenario = (scenario) => new Promise((resolve) => {
    const cli = join(here, "node_modules", ".bin", "conformance");
    execFile(cli, ["server", "--url", bridge.url, "--scenario", scenario],
             { timeout: 120000 }, (error, stdout, stderr) => resolve({ code: error ? (error.code ?? 1) : 0, stdout, stderr }));
});

for (const scenario of ["server-initialize", "ping", "tools-list"]) {
    test(scenario, async () => {
        const { code, stdout, stderr } = await runScenario(scenario);
        assert.equal(code, 0, stdout + stderr);
        // The suite's exit status alone does not say every check passed.
        const summary = stdout.replace(/\x1b\[[0-9;]*m/g, "").match(/Passed: (\d+)\/(\d+), (\d+) failed/);
        assert.ok(summary, stdout);
        assert.ok(Number(summary[2]) > 0, stdout);
        assert.equal(summary[1], summary[2], stdout);
        assert.equal(summary[3], "0", stdout);
    });
}
