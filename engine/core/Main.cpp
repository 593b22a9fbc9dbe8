#include <cstdio>

int main()
{
    std::puts("Nestwarden: the game is not built yet.");
    return 0;
}
