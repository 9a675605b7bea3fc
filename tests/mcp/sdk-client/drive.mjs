// Drives QuilloMCP as an AI client does, through the official SDK's stdio
// client, and prints what it saw as one JSON object.
// Usage: node drive.mjs <QuilloMCP> <MIDI file for drummap_analyze>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const [program, midiFile] = process.argv.slice(2);
const transport = new StdioClientTransport({ command: program, args: [], env: process.env, stderr: "ignore" });
const client = new Client({ name: "quillo-sdk-test", version: "1.0" });

const report = {};
const settle = async (promise) => {
    try {
        return { result: await promise };
    } catch (error) {
        return { code: error.code, message: error.message };
    }
};

// The stdio transport keeps no version of its own: record what the client hands it.
transport.setProtocolVersion = (version) => { report.protocolVersion = version; };
await client.connect(transport);

// The SDK client reshapes the params it sends; a malformed call goes on the
// client's own transport unchanged and its reply is taken before the client sees it.
const sendRaw = (message) => new Promise((resolve) => {
    const id = "raw-" + Math.random();
    const clientHandler = transport.onmessage;
    transport.onmessage = (reply, extra) => {
        if (reply.id !== id)
            return clientHandler(reply, extra);
        transport.onmessage = clientHandler;
        resolve(reply.error ?? { result: reply.result });
    };
    transport.send({ jsonrpc: "2.0", id, ...message });
});
report.serverInfo = client.getServerVersion();
report.instructions = client.getInstructions();

const listed = await client.listTools();
report.toolNames = listed.tools.map((tool) => tool.name);
report.annotated = listed.tools.filter((tool) => tool.annotations).map((tool) => tool.name);

report.analyze = await settle(client.callTool({ name: "drummap_analyze", arguments: { source_path: midiFile } }));
report.unknown = await settle(client.callTool({ name: "Drummap_Analyze", arguments: {} }));
report.badArguments = await sendRaw({ method: "tools/call", params: { name: "drummap_analyze", arguments: [] } });
report.ping = await settle(client.ping());

await client.close();
console.log(JSON.stringify(report));
