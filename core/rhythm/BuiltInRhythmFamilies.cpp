/*
 * Defines three built-in rhythm families as data: Arabic, Cuban and Brazilian pop. Each builder
 * creates the family head, then fills in its roles, its patterns and the companion parts that go
 * with them. Short string ids such as "dum" or "low" hold these together, because hits and
 * companions refer to a role by its id. Patterns are either written out step by step or, where the
 * hits follow a regular scheme, generated in a loop. Nothing checks the ids or step numbers here,
 * so an edit has to keep them consistent.
 */
#include "core/rhythm/RhythmStyleLibrary.h"

#include <initializer_list>
#include <utility>

namespace
{
struct StepHits
{
    // Counted from 0 across the whole pattern, not per bar, and used as an unchecked index; it
    // must stay below bars * 16.
    int step;
    std::vector<RhythmHit> hits;
};

// A 4/4 pattern of 16 steps per bar; the steps not listed are rests. Pattern, lane and
// companion names are shown translated; results and the tool program keep the English ones.
RhythmPattern pattern (const char* id, const char* name, int bars, std::initializer_list<StepHits> hits)
{
    RhythmPattern p;
    p.id = id;
    p.name = name;
    p.bars = bars;
    // Creates all steps empty, which is what makes unlisted ones rests. An empty hit list
    // therefore gives a silent pattern of the right length for the caller to fill.
    p.steps.resize ((size_t) (bars * 16));
    // Assigns instead of appending, so if a step were listed twice, only its last entry would
    // count. Hits that sound together belong in one entry.
    for (const auto& entry : hits)
        p.steps[(size_t) entry.step].hits = entry.hits;
    return p;
}

RhythmStyleFamily family (const char* id, const char* name, const char* provenance)
{
    // NEEDS_TRANS only marks a literal for translation and returns it as it is, so the name kept
    // here is the English text.
    RhythmStyleFamily f;
    f.id = id;
    f.name = name;
    f.provenanceNote = provenance;
    f.status = RhythmStyleFamily::Status::Verified;
    return f;
}

RhythmPattern malfuf()
{
    auto p = pattern ("malfuf", NEEDS_TRANS ("Malfuf"), 1, {});
    // Hits on the same step are added independently and may sound together: step 0 gets dum and
    // hat, step 3 tek and hat, step 1 only the hat.
    for (int s = 0; s < 16; ++s)
    {
        auto& hits = p.steps[(size_t) s].hits;
        if (s % 4 == 0)
            hits.push_back ({ "dum", 127 });
        // The second half of the bar repeats the first: 3 and 6 come back as 11 and 14.
        if (s == 3 || s == 6 || s == 11 || s == 14)
            hits.push_back ({ "tek", 127 });
        hits.push_back ({ "hat", 127 });
    }
    return p;
}

RhythmPattern bossaNova()
{
    auto p = pattern ("bossanova", NEEDS_TRANS ("Bossa Nova"), 2, {});
    for (int s = 0; s < 32; ++s)
    {
        auto& hits = p.steps[(size_t) s].hits;
        // Folds both bars onto one, so the low voice repeats in each bar. The clave below tests
        // the unfolded step instead, because its figure runs over two bars.
        const int sixteenth = s % 16;
        if (sixteenth == 0 || sixteenth == 8)
            hits.push_back ({ "low", 106 });
        else if (sixteenth == 6 || sixteenth == 14)
            hits.push_back ({ "low", 94 });
        // The pulse falls on every eighth, louder on the quarter beats. Step 6 gives 68, since 6 %
        // 4 is 2, and step 8 gives 78.
        if (s % 2 == 0)
            hits.push_back ({ "pulse", s % 4 == 0 ? 78 : 68 });
        // Steps 20 and 26 lie in the second bar, at its steps 4 and 10, so the figure has three
        // hits in the first bar and two in the second. The first entry spells out std::pair and
        // the others take their type from it.
        for (const auto& [step, velocity] : { std::pair { 0, 102 }, { 6, 92 }, { 12, 92 }, { 20, 94 }, { 26, 94 } })
            if (s == step)
                hits.push_back ({ "clave", velocity });
    }
    return p;
}
} // namespace

RhythmStyleFamily makeArabicPopFamily()
{
    auto f = family ("arabic_pop", NEEDS_TRANS ("Arabic Pop"), "Common Middle Eastern pop rhythms (dum/tek notation) on a 16th grid.");
    // The first string of each role is the id that hits use; renaming one means changing every
    // pattern and companion that mentions it.
    f.roles = { { "dum", NEEDS_TRANS ("Dum"), 36, SourceLane::Kick },
                { "tek", NEEDS_TRANS ("Tek"), 38, SourceLane::Backbeat },
                { "ka", NEEDS_TRANS ("Ka"), 37, SourceLane::Ignored },
                { "hat", NEEDS_TRANS ("Hi-Hat"), 42, SourceLane::Timekeeper },
                { "openhat", NEEDS_TRANS ("Open Hat"), 46, SourceLane::Timekeeper } };
    // No step has hat and openhat together: the open one takes the place of the closed one, as on
    // step 10 of Maqsum. Ayyub is a half-bar figure played twice, so a change to steps 0 to 7 has
    // to be repeated on steps 8 to 15 to keep the halves alike.
    f.patterns = {
        pattern ("maqsum", NEEDS_TRANS ("Maqsum"), 1,
                 { { 0, { { "dum", 100 }, { "hat", 95 } } }, { 2, { { "tek", 100 }, { "hat", 95 } } },
                   { 4, { { "hat", 95 } } }, { 6, { { "tek", 100 }, { "hat", 95 } } },
                   { 8, { { "dum", 100 }, { "hat", 95 } } }, { 10, { { "openhat", 95 } } },
                   { 12, { { "tek", 100 }, { "hat", 95 } } }, { 14, { { "hat", 95 } } }, { 15, { { "hat", 95 } } } }),
        pattern ("saidi", NEEDS_TRANS ("Saidi"), 1,
                 { { 0, { { "dum", 127 }, { "hat", 80 } } }, { 2, { { "tek", 127 }, { "hat", 80 } } },
                   { 4, { { "hat", 80 } } }, { 5, { { "tek", 127 }, { "hat", 80 } } },
                   { 6, { { "dum", 127 }, { "hat", 80 } } }, { 8, { { "dum", 127 }, { "hat", 80 } } },
                   { 10, { { "openhat", 80 } } }, { 12, { { "tek", 127 }, { "hat", 80 } } },
                   { 14, { { "hat", 80 } } }, { 15, { { "hat", 80 } } } }),
        malfuf(),
        pattern ("ayyub", NEEDS_TRANS ("Ayyub"), 1,
                 { { 0, { { "dum", 127 }, { "hat", 127 } } }, { 1, { { "hat", 127 } } }, { 2, { { "dum", 93 } } },
                   { 3, { { "tek", 127 }, { "hat", 127 } } }, { 4, { { "dum", 127 }, { "hat", 127 } } },
                   { 6, { { "tek", 127 }, { "hat", 127 } } }, { 7, { { "openhat", 78 } } },
                   { 8, { { "dum", 127 }, { "hat", 127 } } }, { 9, { { "hat", 127 } } }, { 10, { { "dum", 93 } } },
                   { 11, { { "tek", 127 }, { "hat", 127 } } }, { 12, { { "dum", 127 }, { "hat", 127 } } },
                   { 14, { { "tek", 127 }, { "hat", 127 } } }, { 15, { { "openhat", 78 } } } }),
        pattern ("baladi", NEEDS_TRANS ("Baladi"), 1,
                 { { 0, { { "dum", 100 }, { "hat", 95 } } }, { 2, { { "dum", 100 }, { "tek", 100 }, { "hat", 95 } } },
                   { 4, { { "hat", 95 } } }, { 6, { { "tek", 100 }, { "hat", 95 } } },
                   { 8, { { "dum", 100 }, { "hat", 95 } } }, { 10, { { "openhat", 95 } } }, { 11, { { "ka", 85 } } },
                   { 12, { { "dum", 100 }, { "tek", 100 }, { "hat", 95 } } },
                   { 14, { { "dum", 95 }, { "openhat", 95 } } }, { 15, { { "tek", 100 }, { "hat", 95 } } } }),
    };
    // The third string names the role a companion belongs to: dum for the bass, tek for the
    // guitar. It has to be one of the role ids above.
    f.companions = { { "bass", NEEDS_TRANS ("Bass"), "dum", 36, 1, 1, 33 }, { "guitar", NEEDS_TRANS ("Guitar"), "tek", 60, 2, 3, 28 } };
    return f;
}

RhythmStyleFamily makeCubanPopFamily()
{
    auto f = family ("cuban_pop", NEEDS_TRANS ("Cuban Pop"), "Son-derived cells (tresillo, habanera) played on one high voice.");
    f.roles = { { "low", NEEDS_TRANS ("Low"), 36, SourceLane::Kick },
                { "high", NEEDS_TRANS ("High"), 37, SourceLane::Backbeat },
                { "pulse", NEEDS_TRANS ("Pulse"), 42, SourceLane::Timekeeper } };
    // Tresillo leaves gaps of 6, 6 and 4 sixteenths, which fill the bar of 16. Habanera keeps
    // these three places and adds step 8, accented at 104 like step 0.
    f.patterns = {
        pattern ("tresillo", NEEDS_TRANS ("Tresillo"), 1, { { 0, { { "high", 104 } } }, { 6, { { "high", 94 } } }, { 12, { { "high", 94 } } } }),
        pattern ("habanera", NEEDS_TRANS ("Habanera"), 1,
                 { { 0, { { "high", 104 } } }, { 6, { { "high", 92 } } }, { 8, { { "high", 104 } } }, { 12, { { "high", 92 } } } }),
    };
    // Both patterns sound on the high role alone, so the bass is tied to that one and not to low.
    f.companions = { { "bass", NEEDS_TRANS ("Bass"), "high", 36, 1, 1, 33 } };
    return f;
}

RhythmStyleFamily makeBrazilianPopFamily()
{
    auto f = family ("brazilian_pop", NEEDS_TRANS ("Brazilian Pop"), "Two-bar bossa nova with its clave over a steady pulse.");
    f.roles = { { "low", NEEDS_TRANS ("Low"), 36, SourceLane::Kick },
                { "clave", NEEDS_TRANS ("Clave"), 37, SourceLane::Backbeat },
                { "pulse", NEEDS_TRANS ("Pulse"), 42, SourceLane::Timekeeper } };
    f.patterns = { bossaNova() };
    // Here the bass is tied to low, which the pattern plays on steps 0, 6, 8 and 14 of both bars.
    f.companions = { { "bass", NEEDS_TRANS ("Bass"), "low", 36, 1, 1, 33 } };
    return f;
}
