/*
 * Checks the wording of the delete question: a single file is named in the sentence, while several
 * are listed below their count, up to eight names.
 */
#include "ui/fileops/FileDeleteText.h"

#include <gtest/gtest.h>

namespace
{
std::vector<quillo::ui::FileContextItem> itemsNamed (int count)
{
    std::vector<quillo::ui::FileContextItem> items;
    for (int i = 1; i <= count; ++i)
    {
        quillo::ui::FileContextItem item;
        item.dbId = i;
        item.path = "/music/Beats/f" + juce::String (i) + ".mid";
        item.fileName = "shown name"; // the question names the path's last part
        items.push_back (item);
    }
    return items;
}
} // namespace

TEST (FileDeleteText, OneEightAndNineFiles)
{
    EXPECT_EQ (quillo::ui::fileDeleteQuestion (itemsNamed (1)), "Delete \"f1.mid\" from disk and library?");
    EXPECT_EQ (quillo::ui::fileDeleteQuestion (itemsNamed (8)),
               "Delete 8 files from disk and library?\n\nf1.mid\nf2.mid\nf3.mid\nf4.mid\nf5.mid\nf6.mid\nf7.mid\nf8.mid\n");
    // Nine is the first count past the list limit: eight names are printed and 9 - 8 = 1 goes into
    // the closing line.
    EXPECT_EQ (quillo::ui::fileDeleteQuestion (itemsNamed (9)),
               "Delete 9 files from disk and library?\n\nf1.mid\nf2.mid\nf3.mid\nf4.mid\nf5.mid\nf6.mid\nf7.mid\nf8.mid\n...and 1 more");
}
