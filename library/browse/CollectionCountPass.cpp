/*
 * Runs one counting pass over the library and hands its results to the sink in stages: static and
 * key/genre counts together, then smart collection counts, then the membership builds found to be
 * due. The connection slot is kept between runs and replaced when the file changes. The cancel
 * flag is checked between stages, and results carry the generation and counters of their request
 * so the receiver can tell which state they belong to.
 */
#include "library/browse/CollectionCountPass.h"

#include "app/log/QuilloLog.h"
#include "library/browse/CollectionMembership.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "library/browse/LibraryCounts.h"
#include "library/db/LibraryConnectionSlot.h"

// The count and the lengths keep different lists from giving the same text: the single value "a|b"
// gives "1[3:a|b|]|", while "a" and "b" give "2[1:a|1:b|]|".
void appendSignatureArray (juce::String& text, const juce::StringArray& values)
{
    text << values.size() << "[";
    for (const auto& value : values)
        text << value.length() << ":" << value << "|";
    text << "]|";
}

// The order of collections, terms and paths is part of the text, so reordering them changes the
// signature just as an edit does.
juce::String flexibleDefinitionSignature (const std::vector<FlexibleCollection>& collections)
{
    const auto flag = [] (bool on) { return on ? "1|" : "0|"; };
    juce::String text;
    text << (int) collections.size() << "{";
    for (const auto& c : collections)
    {
        text << c.id.length() << ":" << c.id << "|";
        text << flag (c.enabled) << flag (c.useSearchTerms) << flag (c.excludeDrums) << flag (c.searchTermsUseAnd) << flag (c.searchInFilePath);
        appendSignatureArray (text, c.searchTerms);
        appendSignatureArray (text, c.aiClassificationTypes);
        text << (int) c.drumFolderPaths.size() << "[";
        for (const auto& path : c.drumFolderPaths)
            text << path.length() << ":" << path << "|";
        text << "]|;";
    }
    return text + "}";
}

namespace
{
juce::String ms (double from)
{
    return juce::String (juce::Time::getMillisecondCounterHiRes() - from, 1);
}
} // namespace

CollectionCountPass::CollectionCountPass() = default;
CollectionCountPass::~CollectionCountPass() = default;

// Every way out calls the sink's done once, also when the file is missing, the connection does not
// open or the pass is cancelled. Once the connection is in use, done runs before it is given back,
// since the Use ends only when this method returns.
void CollectionCountPass::run (const Input& input, const Sink& sink)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto& needs = input.needs;
    const auto cancelled = [&input] { return input.cancel != nullptr && input.cancel->load(); };
    const auto done = [&sink] { if (sink.done) sink.done(); };

    if (! input.databaseFile.existsAsFile())
        return done();
    if (slot == nullptr || ! slot->isOn (input.databaseFile))
        slot = std::make_unique<LibraryConnectionSlot> (input.databaseFile);
    const LibraryConnectionSlot::Use use (*slot, input.cancel.get());
    if (! use.isOpen())
        return done();
    auto& db = *use;

    QuilloLog::write ("collection counts: pass start (gen " + juce::String (input.generation) + ", static "
                      + juce::String (needs.needStatic ? 1 : 0) + ", keyGenre " + juce::String (needs.needKeyGenre ? 1 : 0)
                      + ", flexible " + juce::String ((int) input.collections.size()) + ")");

    StaticKeyGenreResult result;
    result.generation = input.generation;
    result.needStatic = needs.needStatic;
    result.needKeyGenre = needs.needKeyGenre;
    result.libraryCounter = needs.libraryCounter;
    result.librarySeq = needs.librarySeq;
    result.userDataGeneration = needs.userDataGeneration;
    result.recentGeneration = needs.recentGeneration;

    if (needs.needStatic)
    {
        const auto from = juce::Time::getMillisecondCounterHiRes();
        result.counts = LibraryCounts::getCollectionCounts (db, input.recentCutoffMs, &result.staticCountsOk);
        QuilloLog::write ("collection counts: static " + ms (from) + " ms");
        // Leaving here drops the static counts just read; they are delivered only together with
        // the key and genre part, when that was asked for.
        if (cancelled())
            return done();
    }

    if (needs.needKeyGenre)
    {
        const auto from = juce::Time::getMillisecondCounterHiRes();
        bool keysOk = false, genresOk = false;
        result.keyRootCounts = LibraryCounts::getKeyRootModeCounts (db, true, &keysOk);
        if (cancelled())
            return done();
        result.genreTagCounts = LibraryCounts::getGenreCounts (db, &genresOk);
        // One flag covers both lists, so a failure in either marks the pair as not ok.
        result.keyCountsOk = keysOk && genresOk;
        QuilloLog::write ("collection counts: key+genre " + ms (from) + " ms");
        if (cancelled())
            return done();
    }

    if (needs.needStatic || needs.needKeyGenre)
        if (sink.staticKeyGenre)
            sink.staticKeyGenre (std::move (result));

    if (needs.needFlexible)
    {
        const auto from = juce::Time::getMillisecondCounterHiRes();
        const auto tokens = expectedMembershipTokens (input.collections, input.libraryContentSeq);

        std::vector<juce::String> stale;
        SmartResult smart;
        smart.generation = input.generation;
        smart.collections = input.collections;
        smart.libraryCounter = needs.libraryCounter;
        smart.librarySeq = needs.librarySeq;
        smart.flexibleSignature = needs.flexibleSignature;
        // Single counts go to the sink as they come in, before the complete result, so a receiver
        // may have some of them from a pass that is then cancelled.
        smart.counts = LibraryCounts::computeFlexibleCounts (db, input.collections, tokens, &stale, [&] (const juce::String& id, int count)
        {
            if (sink.smartCount)
                sink.smartCount ({ input.generation, id, count, needs.libraryCounter, needs.librarySeq, needs.flexibleSignature });
        });
        QuilloLog::write ("collection counts: flexible (" + juce::String ((int) input.collections.size()) + " collections) " + ms (from) + " ms");
        if (cancelled())
            return done();
        if (sink.smartResult)
            sink.smartResult (std::move (smart));

        BuildsRecord builds { input.generation, {} };
        for (const auto& id : stale)
        {
            // A cancel ends the gathering only; builds already collected are still passed on
            // below.
            if (cancelled())
                break;
            const auto collection = std::find_if (input.collections.begin(), input.collections.end(),
                                                  [&id] (const FlexibleCollection& c) { return c.id == id; });
            const auto token = tokens.find (id);
            // A build needs both the collection's definition and its token, so an id lacking
            // either is skipped.
            if (collection == input.collections.end() || token == tokens.end())
                continue;
            const auto ref = CollectionMembership::internCollectionKey (db, id);
            // Only a key reference of 1 or more is accepted; for a lower one no build is
            // requested.
            if (ref >= 1)
                builds.builds.push_back ({ ref, *collection, token->second });
        }
        if (! builds.builds.empty() && sink.builds)
            sink.builds (std::move (builds));
    }

    QuilloLog::write ("collection counts: pass done (gen " + juce::String (input.generation) + ") total " + ms (start) + " ms");
    db.setCancelFlag (nullptr);
    done();
}
