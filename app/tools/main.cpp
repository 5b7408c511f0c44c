/*
 * Hands the arguments after the program name to FormatContent and exits with its status.
 */
#include <iostream>

#include "app/tools/FormatContent.h"

int main(int argc, char** argv) {
    return app::FormatContent(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
