// QuilloMCP: the tool program an AI desktop client starts and talks to over
// standard input and output, one message per line.
#include <iostream>
#include <string>

int main()
{
    std::ios::sync_with_stdio (false);

    std::string line;
    while (std::getline (std::cin, line))
    {
    }

    return 0;
}
