/*
 * Holds the man page and the command line to each other in both directions. One side is read from
 * the page's text by its .SS headings, the other is built by walking the CLI11 command tree. Both
 * end as a map from a full command title to its set of long options, so each mismatch is a failed
 * lookup. A second test keeps the descriptions of the top-level commands to one short line.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/commands.h"
#include "support/paths.h"

namespace {

// The long options named in each ".SS" section of the man page, by section title.
std::map<std::string, std::set<std::string>> manSections(const std::string& text) {
    std::map<std::string, std::set<std::string>> sections;
    std::istringstream in(text);
    std::string line, current;
    const std::regex option(R"(--[a-z][a-z-]*)");
    while (std::getline(in, line)) {
        // A new .SH closes the last subsection, so options named in later top-level sections are
        // not counted for its command.
        if (line.rfind(".SH", 0) == 0) current.clear();
        if (line.rfind(".SS ", 0) == 0) {
            current = line.substr(4);
            current.erase(std::remove(current.begin(), current.end(), '"'), current.end());
            // Makes the entry even if no option follows, so a command without options is still
            // found.
            sections[current];
            continue;
        }
        if (current.empty()) continue;
        // roff writes a hyphen as "\-".
        const std::string plain = std::regex_replace(line, std::regex(R"(\\-)"), "-");
        // A line with "\-\-units" has become "--units" by now and gives that one name.
        for (std::sregex_iterator it(plain.begin(), plain.end(), option), end; it != end; ++it)
            sections[current].insert(it->str());
    }
    return sections;
}

void collect(const CLI::App& cmd, const std::string& title, std::map<std::string, std::set<std::string>>& out) {
    auto& names = out[title];
    // CLI11 gives every command --help by itself, so the page need not repeat it.
    for (const CLI::Option* opt : cmd.get_options())
        for (const std::string& n : opt->get_lnames())
            if (n != "help") names.insert("--" + n);
    // With a filter CLI11 goes through all subcommands; without one it returns only those that
    // were parsed, and here nothing is parsed.
    for (const CLI::App* sub : cmd.get_subcommands([](const CLI::App*) { return true; }))
        collect(*sub, title + " " + sub->get_name(), out);
}

TEST(ManPage, NamesEveryCommandAndOptionTheProgramHas) {
    std::ifstream in(pltest::sourceDir() + "/packaging/pagelens.1");
    ASSERT_TRUE(in) << "the man page is packaging/pagelens.1";
    std::stringstream text;
    text << in.rdbuf();
    const auto man = manSections(text.str());

    CLI::App app;
    pagelens::addCommands(app);
    std::map<std::string, std::set<std::string>> program;
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        collect(*sub, "pagelens " + sub->get_name(), program);
    // With an empty command tree the loop below would compare nothing and pass.
    ASSERT_GE(program.size(), 5u);

    for (const auto& [command, options] : program) {
        const auto found = man.find(command);
        ASSERT_NE(found, man.end()) << "the man page has no section .SS \"" << command << "\"";
        for (const auto& o : options)
            EXPECT_TRUE(found->second.count(o)) << o << " of `" << command << "` is not in the man page";
        for (const auto& o : found->second)
            EXPECT_TRUE(options.count(o)) << "the man page's " << o << " is no option of `" << command << "`";
    }
    for (const auto& [section, options] : man)
        EXPECT_TRUE(program.count(section)) << "the man page's section \"" << section << "\" is no command";
    // --version belongs to no subcommand, so it is looked for in the raw text, roff escapes
    // included.
    EXPECT_NE(text.str().find(R"(.B \-\-version)"), std::string::npos);
}

}  // namespace

TEST(CommandList, DescribesEachCommandInOneLine) {
    CLI::App app;
    pagelens::addCommands(app);
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        EXPECT_EQ(sub->get_description().find('\n'), std::string::npos) << sub->get_name();
        EXPECT_LE(sub->get_description().size(), 90u) << sub->get_name();
    }
}
