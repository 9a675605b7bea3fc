// QuilloMCP: the tool program an AI desktop client starts and talks to over
// standard input and output, one message per line.
#include "mcp/server/McpServer.h"

int main()
{
    return quillo::mcp::runToolProgram();
}
