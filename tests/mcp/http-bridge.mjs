// Test-only bridge: serves MCP's Streamable HTTP on 127.0.0.1 (the SDK's server
// transport) and hands every message unchanged to a QuilloMCP child of its own
// session over stdio, so HTTP-only suites can exercise the stdio program.
import { spawn } from "node:child_process";
import { randomUUID } from "node:crypto";
import { createServer } from "node:http";
import { createInterface } from "node:readline";
import { StreamableHTTPServerTransport } from "@modelcontextprotocol/sdk/server/streamableHttp.js";

export async function startBridge({ program, env = process.env }) {
    const sessions = new Map(); // session id -> { transport, child }
    const children = new Set();

    const openSession = async () => {
        const child = spawn(program, [], { env, stdio: ["pipe", "pipe", "ignore"] });
        children.add(child);
        const transport = new StreamableHTTPServerTransport({
            sessionIdGenerator: () => randomUUID(),
            onsessioninitialized: (id) => sessions.set(id, { transport, child }),
        });
        transport.onmessage = (message) => child.stdin.write(JSON.stringify(message) + "\n");
        transport.onclose = () => {
            if (transport.sessionId)
                sessions.delete(transport.sessionId);
            child.stdin.end();
        };
        createInterface({ input: child.stdout }).on("line", (line) => {
            if (line.trim() === "")
                return;
            transport.send(JSON.parse(line)).catch(() => {});
        });
        child.on("exit", () => children.delete(child));
        await transport.start();
        return transport;
    };

    const server = createServer(async (request, response) => {
        try {
            if (new URL(request.url, "http://127.0.0.1").pathname !== "/mcp") {
                response.writeHead(404).end();
                return;
            }
            const id = request.headers["mcp-session-id"];
            const known = id !== undefined ? sessions.get(id) : undefined;
            if (known !== undefined) {
                await known.transport.handleRequest(request, response);
                return;
            }
            if (id === undefined && request.method === "POST") {
                await (await openSession()).handleRequest(request, response);
                return;
            }
            response.writeHead(400, { "Content-Type": "application/json" }).end(JSON.stringify({
                jsonrpc: "2.0", id: null, error: { code: -32000, message: "Invalid or missing session ID" } }));
        } catch (error) {
            if (!response.headersSent)
                response.writeHead(500).end(String(error));
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));

    return {
        url: `http://127.0.0.1:${server.address().port}/mcp`,
        close: async () => {
            for (const { transport } of sessions.values())
                await transport.close();
            for (const child of children)
                child.kill();
            await new Promise((resolve) => server.close(resolve));
        },
    };
}
