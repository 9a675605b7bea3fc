// The checked reader of plug-in state trees: what the framework writes reads back
// as the framework reads it, a block cut between entries gives the tree up to the
// cut, and damaged bytes (huge counts, bad UTF-8, deep nesting) give no tree.
#include "core/model/StateTreeReader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    tree.writeToStream (out);
    out.flush();
    return block;
}

juce::ValueTree read (const juce::MemoryBlock& block)
{
    return QuilloState::readTree (block.getData(), block.getSize());
}

// Every kind of value the framework stores, nested children and a text beyond ASCII.
juce::ValueTree richTree()
{
    juce::ValueTree root ("QuilloMaster");
    root.setProperty ("sessionId", "6f1c", nullptr)
        .setProperty ("count", 42, nullptr)
        .setProperty ("negative", -70000, nullptr)
        .setProperty ("seed", (juce::int64) 1 << 40, nullptr)
        .setProperty ("tempo", 123.25, nullptr)
        .setProperty ("loop", true, nullptr)
        .setProperty ("drums", false, nullptr)
        .setProperty ("empty", "", nullptr)
        .setProperty ("nothing", juce::var(), nullptr)
        .setProperty ("label", juce::String (juce::CharPointer_UTF8 ("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9")), nullptr)
        .setProperty ("blob", juce::MemoryBlock ("\x00\x01\xFF", 3), nullptr)
        .setProperty ("list", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.5 } }, nullptr);
    juce::ValueTree cells ("Cells");
    for (int i = 0; i < 3; ++i)
        cells.appendChild (juce::ValueTree ("C").setProperty ("rowId", i, nullptr).setProperty ("path", "/x/" + juce::String (i) + ".mid", nullptr),
                           nullptr);
    root.appendChild (juce::ValueTree ("Routing"), nullptr);
    root.appendChild (cells, nullptr);
    return root;
}

// Hand-written blocks, a few bytes each, in the framework's form.
struct Bytes
{
    juce::MemoryOutputStream out;

    Bytes& name (const char* text, size_t length)
    {
        out.write (text, length);
        out.writeByte (0);
        return *this;
    }
    Bytes& name (const char* text) { return name (text, std::strlen (text)); }
    Bytes& count (int value)
    {
        out.writeCompressedInt (value);
        return *this;
    }
    Bytes& raw (std::initializer_list<int> values)
    {
        for (auto value : values)
            out.writeByte ((char) value);
        return *this;
    }
    juce::MemoryBlock block() const { return out.getMemoryBlock(); }
};
} // namespace

TEST (StateTreeReader, ReadsWhatTheFrameworkWritesAsTheFrameworkReadsIt)
{
    const auto tree = richTree();
    const auto block = bytesOf (tree);
    const auto checked = read (block);
    ASSERT_TRUE (checked.isValid());
    EXPECT_TRUE (checked.isEquivalentTo (juce::ValueTree::readFromData (block.getData(), block.getSize())));
    EXPECT_TRUE (checked.isEquivalentTo (tree));
    for (int i = 0; i < tree.getNumProperties(); ++i)
        EXPECT_EQ (checked.getPropertyName (i), tree.getPropertyName (i)) << i;
    EXPECT_EQ (bytesOf (checked), block) << "written again, byte for byte the same";
    EXPECT_TRUE (checked["nothing"].isVoid());
    EXPECT_TRUE (checked["seed"].isInt64());
}

TEST (StateTreeReader, ABlockCutShortReadsLikeTheFrameworkOrNotAtAll)
{
    // A cut between entries keeps the tree up to the cut; a cut inside a name, a
    // number or a value is damage. The framework's reader is the reference.
    const auto block = bytesOf (richTree());
    int kept = 0;
    for (size_t length = 0; length < block.getSize(); ++length)
    {
        const auto checked = QuilloState::readTree (block.getData(), length);
        if (! checked.isValid())
            continue;
        ++kept;
        EXPECT_TRUE (checked.isEquivalentTo (juce::ValueTree::readFromData (block.getData(), length))) << "cut at " << length;
    }
    EXPECT_GT (kept, richTree().getNumProperties());

    // Cut after the eleventh of twelve properties: the first eleven, no children.
    const auto whole = richTree();
    juce::ValueTree head (whole.getType());
    for (int i = 0; i < 11; ++i)
        head.setProperty (whole.getPropertyName (i), whole[whole.getPropertyName (i)], nullptr);
    // The head's bytes without their last one (no children) are as long as that part of the whole.
    const auto cut = QuilloState::readTree (block.getData(), bytesOf (head).getSize() - 1);
    ASSERT_TRUE (cut.isValid());
    EXPECT_EQ (cut.getNumProperties(), 11);
    EXPECT_EQ (cut.getNumChildren(), 0);
}

TEST (StateTreeReader, DamagedBlocksGiveNoTree)
{
    const auto deep = [] (int levels)
    {
        Bytes b;
        for (int i = 0; i < levels; ++i)
            b.name ("N").count (0).count (1);
        b.name ("N").count (0).count (0);
        return b.block();
    };
    const auto deepList = [] (int levels)
    {
        Bytes b;
        b.name ("N").count (1).name ("p");
        for (int i = 0; i < levels; ++i)
            b.raw ({ 0x01, 0x02, 0x07 }).count (1); // size 2, array of one
        b.count (0).count (0);
        return b.block();
    };
    // Entries that each take a few bytes: void properties "a0", "a1", ..., or empty children.
    const auto manyProperties = [] (int count)
    {
        Bytes b;
        b.name ("Q").count (count);
        for (int i = 0; i < count; ++i)
            b.name (("a" + juce::String (i)).toRawUTF8()).count (0);
        return b.count (0).block();
    };
    const auto manyChildren = [] (int count)
    {
        Bytes b;
        b.name ("Q").count (0).count (count);
        for (int i = 0; i < count; ++i)
            b.name ("c").count (0).count (0);
        return b.block();
    };
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
    };
    const Case cases[] {
        { "2^31-1 properties", Bytes().name ("Q").count (0x7fffffff).block() },
        { "2^31-1 children", Bytes().name ("Q").count (0).count (0x7fffffff).block() },
        { "more properties than bytes left", Bytes().name ("Q").count (5).name ("a").count (0).block() },
        { "a value of 2^31-1 bytes", Bytes().name ("Q").count (1).name ("a").count (0x7fffffff).raw ({ 5 }).block() },
        { "an array of 2^31-1 items", Bytes().name ("Q").count (1).name ("a").count (6).raw ({ 7 }).count (0x7fffffff).block() },
        { "a negative count", Bytes().name ("Q").count (-1).block() },
        { "a negative value size", Bytes().name ("Q").count (1).name ("a").count (-3).block() },
        { "a count of five bytes", Bytes().name ("Q").raw ({ 0x05, 1, 0, 0, 0, 0 }).block() },
        { "a count cut short", Bytes().name ("Q").raw ({ 0x02, 1 }).block() },
        { "a type name that is not UTF-8", Bytes().name ("\xE0\x60").count (0).count (0).block() },
        { "a child's type name that is not UTF-8",
          Bytes().name ("Q").count (0).count (2).name ("\xE0\x60").count (0).count (0).name ("Routing").count (0).count (0).block() },
        { "a property name that is not UTF-8", Bytes().name ("Q").count (1).name ("\xC3").count (1).raw ({ 2 }).count (0).block() },
        { "a text that is not UTF-8", Bytes().name ("Q").count (1).name ("a").count (3).raw ({ 5, 0xE0, 0 }).count (0).block() },
        { "a text with a bad byte before its terminator", Bytes().name ("Q").count (1).name ("a").count (4).raw ({ 5, 'x', 0xFF, 0 }).block() },
        { "an empty property name", Bytes().name ("Q").count (2).name ("").count (1).raw ({ 2 }).name ("b").count (0).block() },
        // Setting a name again compares the values: two empty binary values compare null data.
        { "a property name repeated", Bytes().name ("Q").count (2).name ("p").count (1).raw ({ 8 }).name ("p").count (1).raw ({ 8 }).count (0).block() },
        { "a property name repeated after another",
          Bytes().name ("Q").count (3).name ("p").count (1).raw ({ 2 }).name ("q").count (0).name ("p").count (0).count (0).block() },
        { "a property name repeated in a child",
          Bytes().name ("Q").count (1).name ("p").count (0).count (1).name ("C").count (2).name ("r").count (0).name ("r").count (0).count (0).block() },
        { "a name without its terminator", Bytes().name ("Q").count (1).raw ({ 'a', 'b' }).block() },
        { "a type name without its terminator", Bytes().raw ({ 'Q', 'u' }).block() },
        { "an integer cut short", Bytes().name ("Q").count (1).name ("a").count (1).raw ({ 1, 0x10, 0x20 }).block() },
        { "a double cut short", Bytes().name ("Q").count (1).name ("a").count (9).raw ({ 4, 0, 0, 0, 0, 0, 0 }).block() },
        { "trees nested too deep", deep (QuilloState::maxTreeDepth + 1) },
        { "value arrays nested too deep", deepList (QuilloState::maxTreeDepth + 1) },
        { "more properties than a state ever has", manyProperties (QuilloState::maxTreeEntries + 1) },
        { "more children than a state ever has", manyChildren (QuilloState::maxTreeEntries + 1) },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (read (c.bytes).isValid()) << c.name;

    // The limits themselves still read.
    EXPECT_TRUE (read (deep (QuilloState::maxTreeDepth)).isValid());
    EXPECT_TRUE (read (deepList (QuilloState::maxTreeDepth)).isValid());
    EXPECT_TRUE (read (manyProperties (QuilloState::maxTreeEntries)).isValid());
    EXPECT_EQ (read (manyChildren (QuilloState::maxTreeEntries)).getNumChildren(), QuilloState::maxTreeEntries);
}

TEST (StateTreeReader, NoTreeWhereTheFrameworkFindsNone)
{
    EXPECT_FALSE (QuilloState::readTree (nullptr, 10).isValid());
    EXPECT_FALSE (QuilloState::readTree ("", 0).isValid());
    EXPECT_FALSE (QuilloState::readTree ("\0\0\0", 3).isValid()) << "a tree without a type name";

    // A type alone is a tree; so is one whose children end at a child without a type.
    EXPECT_TRUE (read (Bytes().name ("Q").block()).hasType ("Q"));
    const auto ended = read (Bytes().name ("Q").count (0).count (3).name ("A").count (0).count (0).name ("").name ("B").block());
    ASSERT_TRUE (ended.isValid());
    EXPECT_EQ (ended.getNumChildren(), 1);
    // Unknown value types read as nothing, their bytes skipped.
    const auto unknown = read (Bytes().name ("Q").count (2).name ("a").count (3).raw ({ 9, 1, 2 }).name ("b").count (1).raw ({ 2 }).block());
    ASSERT_TRUE (unknown.isValid());
    EXPECT_TRUE (unknown["a"].isVoid());
    EXPECT_TRUE ((bool) unknown["b"]);
}
