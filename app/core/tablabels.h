#pragma once
// The texts of the main frame's tabs. A child window's tab shows its title
// whole when the title is short. A longer title is cut to what tells the tab
// apart from the others: map windows are named by what they show ("version
// - output - substance - source"), so that maps often share all but their
// last part. Such a tab leaves out, behind an ellipsis, the whole " - "
// parts that its title shares at its beginning with the most alike other
// title, and ends in an ellipsis where the rest is still too long. The full
// title belongs in the tab's tool tip.
//
// @warning No wx header here.

#include <cstddef>
#include <string>
#include <vector>

// The tab texts of these titles (UTF-8), in the same order, each at most
// maxCharacters characters long (at least 3). Two different titles get
// different texts unless what tells them apart lies past that length in one
// part of both; equal titles get equal texts.
std::vector<std::string> TabLabels(const std::vector<std::string>& titles, std::size_t maxCharacters);
