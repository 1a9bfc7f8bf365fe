#include <iostream>

#include "cli.h"
#include "teamfile/posix/posix_file.h"

int main(int argc, char* argv[]) {
    teamfile::PosixFile::prepareProcess();
    teamfile::PosixFile file;
    return cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, file);
}
