// Every graph command of the menu catalogue is registered exactly once: by the one family
// whose table holds it, or, for the graph window's file and picture items, by the graph
// framework.
#include "app/callbacks.h"
#include "app/program.h"
#include "plot/commands.h"
#include "graphs/commands.h"
#include "platform/layout.h"
#include "state/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

using namespace zk;

TEST(Registration, EveryGraphItemOfTheCatalogueIsRegisteredOnce) {
    std::set<std::string> catalogue;
    for (const CatalogueRow& row : readCatalogue(layoutPath("menus.tsv")))
        if (row.window == "graphs" && !graphCallbacks().count(row.tag)) catalogue.insert(catalogueCommand(row.tag));
    ASSERT_GT(catalogue.size(), 200u);

    std::map<std::string, std::vector<std::string>> owners;   // command -> families that add it
    for (const GraphFamily& f : graphFamilies()) {
        Registry own;
        f.registerCommands(own);
        EXPECT_FALSE(own.names().empty()) << f.name;
        for (const std::string& name : own.names()) owners[name].push_back(f.name);
    }
    for (const auto& [name, families] : owners) {
        EXPECT_EQ(families.size(), 1u) << name << " is added by more than one family";
        EXPECT_TRUE(catalogue.count(name)) << name << " has no graph window menu item";
    }

    Registry framework;
    registerGraphCommands(framework);
    for (const std::string& name : catalogue)
        EXPECT_EQ(owners.count(name) + framework.has(name), 1u) << name << " is built by no family or by two homes";
    registerAllCommands();
    for (const std::string& name : catalogue) EXPECT_TRUE(registry().has(name)) << name << " is not registered";
}

TEST(Registration, EveryNameTheProgramCallsIsRegisteredAtStartUp) {
    registerAllCommands();
    EXPECT_EQ(missingCommands(registry()), std::vector<std::string>{});
    Registry bare;
    const std::vector<std::string> missing = missingCommands(bare);
    EXPECT_NE(std::find(missing.begin(), missing.end(), "cla"), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), "bandwidth"), missing.end());
}

TEST(Registration, TheWindowsOwnItemsAreNeverCommands) {
    // callbacks of the windows themselves, never commands a script could reach
    registerAllCommands();
    const std::vector<std::string> called = namesCalled();
    for (const char* n : {"nwykresy", "zapisuj_wyk", "logscalex", "zapisuj_info", "autozminf"}) {
        EXPECT_FALSE(registry().has(n)) << n;
        EXPECT_EQ(std::find(called.begin(), called.end(), n), called.end()) << n;
    }
}
