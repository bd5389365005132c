// Writes the compound-file fixture to the path given, for the check by an
// independent reader on the Linux side.
#include "tests/bitmap/files/StorageFixture.h"

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    return QZTest::writeStorageFixture(argv[1], true, 1) ? 0 : 1;
}
