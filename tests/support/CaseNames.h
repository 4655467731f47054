// Names for the cases of a table test, from the description each carries in
// `what`: every character that a test name cannot hold becomes "_".
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

template <class Case>
std::string CaseNameOf(const testing::TestParamInfo<Case>& test)
{
    std::string name = test.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
