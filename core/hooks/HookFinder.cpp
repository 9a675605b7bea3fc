/*
 * Picks up to four repeating motifs as cards, and one unrepeated phrase as the gem. find extracts
 * candidates channel by channel, scores and sorts them, lets CardSelection accept or reject them
 * in that order, and then searches for the gem among notes the cards left alone. Extraction works
 * on lists of one channel, so its indices are translated to the full note list at once, and
 * everything after that uses full-list indices. The order matters: sorting precedes selection, and
 * the cards must be in the result before findGem reads it.
 */
#include "core/hooks/HookFinder.h"

#include "app/log/QuilloLog.h"
#include "core/hooks/LeadChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <unordered_set>

namespace HookFinder
{
namespace
{
    using MidiAlgorithms::NoteEvent;
    using Notes = std::vector<NoteEvent>;

    // weight decides the ranking and score breaks ties. accepted lets the second pass of
    // selectCards skip what is already a card.
    struct Candidate
    {
        MotifExtraction::Pattern pattern;
        double weight = 0.0;
        int score = 0;
        bool lead = false;
        bool accepted = false;
    };

    // The clip is stored because later candidates are compared with it by sound.
    struct Card
    {
        MotifExtraction::Pattern pattern;
        int score = 0;
        HookClip::Clip clip;
        bool lead = false;
    };

    struct GemPhrase
    {
        std::vector<int> notes; // indices into the full list
        // Set when the last note lies in the following bar; that note is then left out of the
        // phrase's length limits.
        bool hasLanding = false;
    };

    // Passed to HookClip::make when there is no following occurrence.
    const std::vector<int>& kNoSecond()
    {
        // Static, so that callers can hold a reference to it beyond the call.
        static const std::vector<int> none;
        return none;
    }

    // Also filters out the -1 that collectCandidates writes for an index it cannot translate.
    bool isValidIndex (const Notes& notes, int index)
    {
        return index >= 0 && (size_t) index < notes.size();
    }

    std::vector<int> validIndicesOf (const Notes& notes, const std::vector<int>& indices)
    {
        std::vector<int> valid;
        for (const auto index : indices)
            if (isValidIndex (notes, index))
                valid.push_back (index);
        return valid;
    }

    int firstNoteChannel (const Notes& notes, const MotifExtraction::Pattern& pattern)
    {
        if (pattern.occurrences.empty() || pattern.occurrences.front().noteIndices.empty())
            return -1;
        const auto index = pattern.occurrences.front().noteIndices.front();
        return isValidIndex (notes, index) ? notes[(size_t) index].channel : -1;
    }

    HookClip::Clip clipOf (const Notes& notes, int ppq, const std::vector<BarGrid::Meter>& meters, const MotifExtraction::Pattern& pattern)
    {
        if (pattern.occurrences.empty())
            return {};
        // Only the first two occurrences shape the window; the second one tells HookClip::make the
        // period.
        const auto& second = pattern.occurrences.size() > 1 ? pattern.occurrences[1].noteIndices : kNoSecond();
        return HookClip::make (notes, ppq, meters, pattern.occurrences.front().noteIndices, second);
    }

    // The first occurrence stretches over two bars or more of silence on its channel.
    bool spansSilence (const Notes& notes, int ppq, const std::vector<BarGrid::Meter>& meters, const MotifExtraction::Pattern& pattern)
    {
        if (pattern.occurrences.empty())
            return false;
        const auto valid = validIndicesOf (notes, pattern.occurrences.front().noteIndices);
        if (valid.empty())
            return false;
        // s0 and s1 become the earliest and latest start in the occurrence, whatever order its
        // indices are in.
        int s0 = notes[(size_t) valid.front()].startTick, s1 = s0;
        for (const auto index : valid)
        {
            s0 = std::min (s0, notes[(size_t) index].startTick);
            s1 = std::max (s1, notes[(size_t) index].startTick);
        }
        const auto channel = notes[(size_t) valid.back()].channel;
        // Two bars of the meter at the first note: 3840 ticks in 4/4 at 480. The length is not
        // adjusted if the meter changes later on.
        const auto silence = 2LL * BarGrid::barTicks (BarGrid::meterAt (meters, s0), ppq);

        bool started = false;
        long long runningEnd = 0;
        // Walks every note of the channel in the span, not just the motif's own, so other notes
        // sounding in between break up the silence.
        for (const auto& note : notes)
        {
            if (note.channel != channel || note.startTick < s0)
                continue;
            // Stopping here relies on the notes being ordered by start tick.
            if (note.startTick > s1)
                break;
            if (started && (long long) note.startTick - runningEnd >= silence)
                return true;
            // The latest end so far is kept, so a long note held under shorter ones still counts
            // as sound. If everything has ended by 480, a next start at 4320 is 3840 ticks of
            // silence and is enough in 4/4 at 480.
            runningEnd = started ? std::max (runningEnd, (long long) note.startTick + note.durationTicks)
                                 : (long long) note.startTick + note.durationTicks;
            started = true;
        }
        return false;
    }

    // 0; 1 for 1-2 semitones, 2 for 3-5, 3 beyond; negative when falling.
    int intervalClass (int interval)
    {
        // Widened before abs, because the smallest int has no positive counterpart.
        const auto a = std::abs ((long long) interval);
        const auto size = a == 0 ? 0 : a <= 2 ? 1 : a <= 5 ? 2 : 3;
        return interval < 0 ? -size : size;
    }

    // Compares steps between notes and not pitches, so a transposed copy counts as a duplicate as
    // well. Patterns of different length are never duplicates here.
    bool isNearDuplicate (const MotifExtraction::Pattern& p, const MotifExtraction::Pattern& q, int ppq, int toleranceTicks)
    {
        if (p.intervals.empty() || p.intervals.size() != q.intervals.size() || p.rhythm.size() != q.rhythm.size())
            return false;
        // A sixteenth of a quarter is allowed even with zero tolerance: 30 ticks at 480.
        const auto t = (long long) std::max (ppq / 16, toleranceTicks);
        for (size_t i = 0; i < p.rhythm.size(); ++i)
            if (std::abs ((long long) p.rhythm[i] - q.rhythm[i]) > t)
                return false;
        int agreeing = 0;
        for (size_t i = 0; i < p.intervals.size(); ++i)
            if (intervalClass (p.intervals[i]) == intervalClass (q.intervals[i]))
                ++agreeing;
        // Four of 5 intervals are enough, but 3 of 4 are not, as 3 is below 3.2. Direction counts,
        // since the class carries the sign.
        return agreeing >= 0.8 * (double) p.intervals.size();
    }

    // Holds the accepted cards and the notes they use, so each decision depends on the earlier
    // ones. It keeps references to the notes and meters, which must outlive it.
    class CardSelection
    {
    public:
        CardSelection (const Notes& n, int q, const std::vector<BarGrid::Meter>& m, int tolerance)
            : notes (n), ppq (q), meters (m), toleranceTicks (tolerance)
        {
        }

        // The acceptance test; a rejection changes nothing.
        bool tryAccept (Candidate& candidate)
        {
            const auto& pattern = candidate.pattern;
            if (spansSilence (notes, ppq, meters, pattern))
                return false;
            const auto clip = clipOf (notes, ppq, meters, pattern);
            for (const auto& card : cards)
                if (HookClip::soundsSame (notes, ppq, clip, card.clip) || isNearDuplicate (pattern, card.pattern, ppq, toleranceTicks))
                    return false;

            // Gathers the notes of all occurrences, not just the first, so overlap is measured
            // over the whole motif.
            std::vector<int> listed;
            for (const auto& occurrence : pattern.occurrences)
                for (const auto index : validIndicesOf (notes, occurrence.noteIndices))
                    listed.push_back (index);
            if (! listed.empty())
            {
                const auto shared = std::count_if (listed.begin(), listed.end(), [this] (int index) { return used.count (index) > 0; });
                // Half is already too much: with 10 listed notes, 5 used ones reject the candidate
                // and 4 do not.
                if (2 * (size_t) shared >= listed.size())
                    return false;
                // Reached only after the last test, so a rejected candidate does not block notes
                // for others.
                used.insert (listed.begin(), listed.end());
            }

            cards.push_back ({ pattern, candidate.score, clip, candidate.lead });
            candidate.accepted = true;
            hasLeadCard = hasLeadCard || candidate.lead;
            return true;
        }

        std::vector<Card> cards;
        bool hasLeadCard = false;

    private:
        const Notes& notes;
        const int ppq;
        const std::vector<BarGrid::Meter>& meters;
        const int toleranceTicks;
        // Full-list indices of the notes in accepted cards.
        std::unordered_set<int> used;
    };

    // Runs the extraction once per channel, so no motif mixes channels, and returns the patterns
    // with full-list indices and a weight; score and lead are filled in by find.
    std::vector<Candidate> collectCandidates (const Notes& notes, const MotifExtraction::Params& params)
    {
        // The cap keeps the cost of extraction bounded. Notes past it cannot enter a card, though
        // the lead channel and the gem are still sought in the full list.
        const auto extracted = std::min (notes.size(), (size_t) kMaxExtractedNotes);
        if (notes.size() > extracted)
            QuilloLog::write ("[Hooks] large file: limiting extraction to first " + juce::String (kMaxExtractedNotes) + " of "
                              + juce::String ((juce::int64) notes.size()) + " notes");

        std::vector<Candidate> candidates;
        for (int channel = 0; channel < 16; ++channel)
        {
            Notes channelNotes;
            // Entry i is the full-list position of channelNotes[i]; both lists must grow together.
            std::vector<int> fullIndex;
            for (size_t i = 0; i < extracted; ++i)
                if (notes[i].channel == channel)
                {
                    channelNotes.push_back (notes[i]);
                    fullIndex.push_back ((int) i);
                }
            if (channelNotes.size() < 6)
                continue;
            auto result = MotifExtraction::extract (channelNotes, params);
            if (result.patterns.empty())
                continue;
            const auto skylineSize = (long long) MotifExtraction::skylineViewIndices (channelNotes).size();
            for (auto& pattern : result.patterns)
            {
                for (auto& occurrence : pattern.occurrences)
                {
                    // An index outside the channel list becomes -1, which the valid-index helpers
                    // later drop.
                    for (auto& index : occurrence.noteIndices)
                        index = index >= 0 && (size_t) index < fullIndex.size() ? fullIndex[(size_t) index] : -1;
                    occurrence.position = -1;
                }
                Candidate candidate;
                // Relates the repeated notes to how much of the channel's top line lies outside
                // the motif, so a line made mostly of its motif ranks high. A skyline of 100,
                // length 5 and 48 repeated notes give 48 / 96 = 0.5. The maximum with 0 and the
                // added 1 keep the divisor at 1 or more.
                candidate.weight = (double) pattern.repeatedNotes / (double) (std::max (skylineSize - pattern.length, 0LL) + 1);
                // Moved only after the weight has read the pattern's fields.
                candidate.pattern = std::move (pattern);
                candidates.push_back (std::move (candidate));
            }
        }
        return candidates;
    }

    std::vector<int> pitchesOf (const Notes& notes, const std::vector<int>& indices)
    {
        std::vector<int> pitches;
        for (const auto index : validIndicesOf (notes, indices))
            pitches.push_back (notes[(size_t) index].pitch);
        return pitches;
    }

    // Takes candidates best first in two passes, up to four cards. The ranked list has to be
    // sorted already, and its accepted flags are changed.
    std::vector<Card> selectCards (const Notes& notes, int ppq, const std::vector<BarGrid::Meter>& meters, int toleranceTicks,
                                   std::vector<Candidate>& ranked)
    {
        CardSelection selection (notes, ppq, meters, toleranceTicks);
        const auto anyLead = std::any_of (ranked.begin(), ranked.end(), [] (const Candidate& c) { return c.lead; });
        for (auto& candidate : ranked)
        {
            if (selection.cards.size() >= 4)
                break;
            // The last place is kept for the lead melody when no card comes from it yet.
            if (selection.cards.size() == 3 && anyLead && ! selection.hasLeadCard && ! candidate.lead)
                continue;
            selection.tryAccept (candidate);
        }
        // Fills a place that stayed reserved because no lead candidate passed. Candidates rejected
        // before fail again, since cards and used notes only grow; the ones skipped above get
        // their first test here.
        for (auto& candidate : ranked)
        {
            if (selection.cards.size() >= 4)
                break;
            if (! candidate.accepted)
                selection.tryAccept (candidate);
        }

        auto cards = std::move (selection.cards);
        if (cards.size() >= 3)
        {
            // The first lead card from third place on moves to second, and those between shift
            // back by one: A B C D with D as the lead becomes A D B C. The top card keeps its
            // place.
            const auto lead = std::find_if (cards.begin() + 2, cards.end(), [] (const Card& c) { return c.lead; });
            if (lead != cards.end())
                std::rotate (cards.begin() + 1, lead, lead + 1);
        }
        return cards;
    }

    // Skyline phrases of every channel: notes of one bar with gaps under a beat,
    // closed by a landing note just after the next bar line when one follows.
    std::vector<GemPhrase> phrasesOf (const Notes& notes, int ppq, const std::vector<BarGrid::Meter>& meters)
    {
        std::vector<GemPhrase> phrases;
        // 60 ticks at 480; a landing note may start this far after the bar line.
        const auto landingReach = std::max (1, ppq / 8);
        for (int channel = 0; channel < 16; ++channel)
        {
            Notes channelNotes;
            std::vector<int> fullIndex;
            for (size_t i = 0; i < notes.size(); ++i)
                if (notes[i].channel == channel)
                {
                    channelNotes.push_back (notes[i]);
                    fullIndex.push_back ((int) i);
                }
            GemPhrase phrase;
            for (const auto position : MotifExtraction::skylineViewIndices (channelNotes))
            {
                // The skyline gives positions in the channel list, so they are translated before
                // use.
                const auto index = fullIndex[(size_t) position];
                if (phrase.notes.empty())
                {
                    phrase.notes.push_back (index);
                    continue;
                }
                const auto& v = notes[(size_t) index];
                const auto& p = notes[(size_t) phrase.notes.back()];
                // Measured from the end of the previous note, so overlapping notes give a negative
                // gap and count as connected.
                const auto gap = (long long) v.startTick - ((long long) p.startTick + p.durationTicks);
                const auto bar = BarGrid::barStartAt (meters, ppq, v.startTick);
                if (gap < ppq && bar == BarGrid::barStartAt (meters, ppq, p.startTick))
                {
                    phrase.notes.push_back (index);
                    continue;
                }
                // The bar has changed here, so this note closes the phrase if it comes close after
                // the bar line and without a beat of rest.
                if (gap < ppq && (long long) v.startTick - bar <= landingReach)
                {
                    phrase.notes.push_back (index);
                    phrase.hasLanding = true;
                }
                phrases.push_back (std::move (phrase));
                // The note that ended the phrase also opens the next one, so a landing note
                // belongs to both phrases.
                phrase = GemPhrase { { index }, false };
            }
            // The last phrase has no following note to close it.
            if (! phrase.notes.empty())
                phrases.push_back (std::move (phrase));
        }
        return phrases;
    }

    // Scores phrases that share no note with a card and keeps the best in result. It needs at
    // least one note, which find ensures, because the median below reads an element.
    void findGem (const Notes& notes, int ppq, const std::vector<BarGrid::Meter>& meters, const HookScorer::KeyInfo* key, Result& result)
    {
        std::vector<char> used (notes.size(), 0);
        for (const auto& pattern : result.patterns)
            for (const auto& occurrence : pattern.occurrences)
                for (const auto index : validIndicesOf (notes, occurrence.noteIndices))
                    used[(size_t) index] = 1;

        std::vector<int> velocities;
        velocities.reserve (notes.size());
        for (const auto& note : notes)
            velocities.push_back (note.velocity);
        std::sort (velocities.begin(), velocities.end());
        // Nearly a third of the median: a median of 80 sets the floor at 24, which keeps out
        // phrases far quieter than the file. For an even count the upper middle value is used.
        const auto velocityFloor = 0.3 * velocities[velocities.size() / 2];

        for (const auto& phrase : phrasesOf (notes, ppq, meters))
        {
            // The landing note is not counted: five notes including a landing are four melody
            // notes and pass.
            const auto melodyNotes = (int) phrase.notes.size() - (phrase.hasLanding ? 1 : 0);
            if (melodyNotes < 4 || melodyNotes > 8)
                continue;
            double velocitySum = 0.0;
            bool touchesCard = false;
            for (const auto index : phrase.notes)
            {
                velocitySum += notes[(size_t) index].velocity;
                touchesCard = touchesCard || used[(size_t) index];
            }
            // A single shared note is enough to drop the phrase, and the landing note counts for
            // this test and for the average velocity.
            if (touchesCard || velocitySum / (double) phrase.notes.size() < velocityFloor)
                continue;

            std::vector<int> intervals, rhythm, pitches;
            // Pitches get one entry per note, intervals and rhythm one per pair of neighbours, so
            // they are one shorter.
            for (size_t i = 0; i < phrase.notes.size(); ++i)
            {
                const auto& note = notes[(size_t) phrase.notes[i]];
                pitches.push_back (note.pitch);
                if (i > 0)
                {
                    const auto& previous = notes[(size_t) phrase.notes[i - 1]];
                    intervals.push_back (note.pitch - previous.pitch);
                    rhythm.push_back (note.startTick - previous.startTick);
                }
            }
            const auto score = HookScorer::toScore (HookScorer::scoreMotif (intervals, rhythm, 1, pitches, key));
            // Strictly greater, so on equal scores the phrase found first stays, which favours
            // lower channels and then earlier phrases.
            if (! result.hasGem || score > result.gemScore)
            {
                result.gemNotes = phrase.notes;
                result.gemStartTick = notes[(size_t) phrase.notes.front()].startTick;
                result.gemScore = score;
                result.hasGem = true;
            }
        }
    }
} // namespace

// At 480 the steps 1, 2 and 3 give 60, 120 and 240 ticks; any other value means no tolerance.
int toleranceStepToTicks (int step, int ppq)
{
    switch (step)
    {
        case 1: return ppq / 8;
        case 2: return ppq / 4;
        case 3: return ppq / 2;
        default: return 0;
    }
}

MotifExtraction::Params buildParams (const Knobs& knobs, int ppq)
{
    MotifExtraction::Params params {};
    // One less than the knob and at least 1: minLen 4 gives 3, while 2 and anything below give 1.
    params.minLength = std::max (knobs.minLen, 2) - 1;
    // Raised to the minimum when the knobs contradict each other: minLen 6 with maxLen 4 gives 5
    // for both.
    params.maxLength = std::max (knobs.maxLen - 1, params.minLength);
    params.maxPatterns = 4;
    params.minOccurrences = knobs.minFrequency;
    params.toleranceTicks = toleranceStepToTicks (knobs.tolerance, ppq);
    params.ppq = ppq;
    params.useSkyline = true;
    params.rankByRepeats = true;
    return params;
}

Result find (const Notes& notes, int ppq, const std::vector<BarGrid::Meter>& fileMeters, const HookScorer::KeyInfo* key, const Knobs& knobs)
{
    // Makes the meter list non-empty and sorted, which the BarGrid lookups and HookClip::make
    // depend on.
    const auto meters = BarGrid::normalise (fileMeters);
    Result result;
    if (ppq <= 0 || notes.empty())
        return result;

    auto params = buildParams (knobs, ppq);
    // Asks for more per channel than there are cards, so that rejections leave other candidates to
    // choose from.
    params.maxPatterns = 8;

    auto candidates = collectCandidates (notes, params);
    const auto lead = LeadChannel::pick (notes, ppq);
    for (auto& candidate : candidates)
    {
        const auto& occurrences = candidate.pattern.occurrences;
        const auto firstPitches = occurrences.empty() ? std::vector<int>() : pitchesOf (notes, occurrences.front().noteIndices);
        const auto& pattern = candidate.pattern;
        candidate.score = HookScorer::toScore (HookScorer::scoreMotif (pattern.intervals, pattern.rhythm, pattern.count, firstPitches, key));
        // A negative lead means no channel was picked, and then no candidate is marked. Otherwise
        // the first note of the first occurrence decides.
        candidate.lead = lead >= 0 && ! occurrences.empty() && ! occurrences.front().noteIndices.empty()
                         && isValidIndex (notes, occurrences.front().noteIndices.front())
                         && notes[(size_t) occurrences.front().noteIndices.front()].channel == lead;
    }
    // Higher weight first, then higher score. Being stable, the sort leaves full ties in channel
    // order, which keeps the result repeatable.
    std::stable_sort (candidates.begin(), candidates.end(), [] (const Candidate& a, const Candidate& b)
                      { return a.weight != b.weight ? a.weight > b.weight : a.score > b.score; });

    auto cards = selectCards (notes, ppq, meters, params.toleranceTicks, candidates);
    juce::StringArray channels;
    for (auto& card : cards)
    {
        // The channel is read before the next line moves the pattern away.
        channels.add (juce::String (firstNoteChannel (notes, card.pattern)));
        // patterns, scores and clips run in parallel: the same index means the same card in all
        // three.
        result.patterns.push_back (std::move (card.pattern));
        result.scores.push_back (card.score);
        result.clips.push_back (card.clip);
    }
    QuilloLog::write ("[Hooks] cards=" + juce::String ((int) cards.size()) + " channels=[" + channels.joinIntoString (",") + "]");

    // Has to follow the loop above, since it takes the cards' notes from result.patterns.
    findGem (notes, ppq, meters, key, result);
    if (result.hasGem)
        result.gemClip = HookClip::make (notes, ppq, meters, result.gemNotes, kNoSecond());
    return result;
}
} // namespace HookFinder
