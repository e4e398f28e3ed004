/*
 * Gives the file tests two inline helpers: one loads a file's bytes unchanged in binary mode, the
 * other joins a relative name to OV_CORPUS_DIR.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ov_TempFolder.h"

inline std::string ov_ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ov_CorpusFile(const std::string& relative) {
    return std::string(OV_CORPUS_DIR) + "/" + relative;
}
