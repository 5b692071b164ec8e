/*
 * Checks the two texts a trashed file needs: its name when earlier attempts were taken, and its
 * info record.
 */
#include "zip/engine/TrashEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using zip::engine::TrashedName;
using zip::engine::TrashInfoText;

TEST(TrashEntry, ATakenNameGetsItsNumberBeforeTheExtension) {
    struct Row {
        std::string_view leaf;
        int attempt;
        std::string_view name;
    };
    // Attempt 1 keeps the name. Later numbers go before the extension, with .tar.gz kept whole,
    // and a leading dot alone starts no extension.
    const Row rows[] = {
        {"plain.zip", 1, "plain.zip"},       {"plain.zip", 2, "plain.2.zip"},
        {"set.z01", 3, "set.3.z01"},         {"archive.tar.gz", 2, "archive.2.tar.gz"},
        {"README", 2, "README.2"},           {".hidden", 2, ".hidden.2"},
        {".config.zip", 2, ".config.2.zip"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.leaf);
        EXPECT_EQ(TrashedName(row.leaf, row.attempt), row.name);
    }
}

TEST(TrashEntry, TheInfoNamesThePathPercentEncoded) {
    // The percent sign itself is escaped, so 50% becomes 50%25.
    const std::string info = TrashInfoText("/srv/ann/gas cars/50%/plain.zip", 0);
    EXPECT_EQ(
        info.rfind("[Trash Info]\nPath=/srv/ann/gas%20cars/50%25/plain.zip\nDeletionDate=", 0), 0u)
        << info;
    EXPECT_EQ(info.back(), '\n');
}

}  // namespace
