/*
 * Builds the whole report page as one string from the figures in ReportData, with styles and
 * script inline and only Chart.js loaded from the network. The page is written in reading order:
 * head, navigation, sections with empty canvases, then one script that fills the canvases by id
 * and opens and closes the folder rows. Library text passes through escHtml on its way into markup
 * and through jsLabel on its way into the script. Canvas ids, row attributes and class names tie
 * markup, styles and script together, so a rename has to reach all of them.
 */
#include "ui/report/LibraryReportPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillo::report
{
// The package's UMD build, served unchanged; the hash pins those exact bytes.
const char* const chartScriptAddress = "https://cdn.jsdelivr.net/npm/chart.js@4.4.2/dist/chart.umd.js";
// The browser refuses the script when its bytes do not match this hash, so address and hash have
// to change together. A mismatched pair has the same effect as being offline: the page shows its
// tables but no charts.
const char* const chartScriptIntegrity = "sha384-zuFoHkJ6+XzUchVtS39qBWxb+LvdA7aQ/ze8jYdufBf/A1jeuKGDBg4crfxvZAr8";

namespace
{
    // Marks entries that are not real categories, both in the charts and in the folder table's "No
    // Genre" bars.
    const char* const gray = "#4a4a5a";

    // Colours are picked by position and wrap after 20, so a 21st entry takes the first colour
    // again.
    const std::vector<juce::String> PALETTE { "#a78bfa", "#818cf8", "#60a5fa", "#34d399", "#fbbf24", "#f87171", "#e879f9",
                                              "#38bdf8", "#4ade80", "#fb923c", "#a3e635", "#2dd4bf", "#f472b6", "#c084fc",
                                              "#94a3b8", "#67e8f9", "#fca5a5", "#86efac", "#fde68a", "#c4b5fd" };

    // Ordered as drums, melody, chord, no genre, dark matter. The table head and the arrays of
    // counts and shares that are indexed alongside it must keep this order.
    const char* const folderColours[] = { "#a78bfa", "#34d399", "#fbbf24", gray, "#ef4444" };

    // The bar's width is cut to a whole percent and capped at 100, while the text keeps one
    // decimal: 33.37 draws a bar of 33% labelled "33.4%".
    juce::String miniBar (double p, const juce::String& colour)
    {
        const int width = (int) std::trunc (std::min (p, 100.0));
        return "<div class=\"mini-wrap\"><div class=\"mini-track\"><div class=\"mini-fill\" style=\"width:" + juce::String (width)
               + "%;background:" + colour + "\"></div></div><span class=\"mini-val\">" + roundedOneDecimal (p) + "%</span></div>";
    }

    // A total of zero gives 0 instead of a division by zero, so an empty folder shows empty bars.
    double share (std::int64_t part, std::int64_t total) { return total > 0 ? (double) part / (double) total * 100.0 : 0.0; }

    // Needs the exact label, including case. An absent label counts as 0, which is how a library
    // without such files appears.
    std::int64_t countOf (const std::vector<LabelCount>& list, const juce::String& label)
    {
        for (const auto& entry : list)
            if (entry.label == label)
                return entry.count;
        return 0;
    }

    // Three JavaScript array literals as text, ready to paste into the script. They have equal
    // length, and the same index in each belongs to the same entry.
    struct ChartArrays
    {
        juce::String labels, data, colours;
    };

    // Keeps the order of the list and takes at most limit entries; an empty list gives "[]" three
    // times. A gray entry still uses up its palette position: "Rock", "No Genre", "Jazz" get the
    // first colour, gray and the third colour.
    ChartArrays arraysFor (const std::vector<LabelCount>& list, size_t limit = SIZE_MAX)
    {
        juce::StringArray labels, data, colours;
        for (size_t i = 0; i < list.size() && i < limit; ++i)
        {
            labels.add (jsLabel (list[i].label));
            data.add (juce::String (list[i].count));
            const bool nonCategory = list[i].label == "No Genre" || list[i].label == "Unclassified";
            colours.add ("\"" + (nonCategory ? juce::String (gray) : PALETTE[i % PALETTE.size()]) + "\"");
        }
        return { "[" + labels.joinIntoString (",") + "]", "[" + data.joinIntoString (",") + "]", "[" + colours.joinIntoString (",") + "]" };
    }

    // Writes rows for the node's children, not for the node itself. Each child is followed
    // directly by its own descendants, so the flat table reads as a tree. Rows start hidden, and
    // the page's script finds them through data-parent, which holds the id of the row above them
    // in the tree.
    void emitSubfolderRows (juce::String& out, const SubfolderNode& node, const juce::String& parentId, int depth)
    {
        // Pointers let the children be sorted by size without copying whole subtrees. They stay
        // valid because the node is not changed during the call.
        std::vector<const SubfolderNode*> children;
        for (const auto& [name, child] : node.children)
            children.push_back (&child);
        std::stable_sort (children.begin(), children.end(), [] (const SubfolderNode* a, const SubfolderNode* b) { return a->total > b->total; });
        char padding[32];
        // Indents by 1.5rem a level from a base of 0.7: depth 1 gives 2.2rem and depth 2 gives
        // 3.7rem.
        std::snprintf (padding, sizeof (padding), "%.1f", depth * 1.5 + 0.7);
        for (size_t j = 0; j < children.size(); ++j)
        {
            const auto& child = *children[j];
            // The id extends the parent's by the child's position after sorting, so "f0-2-1" is
            // the second child of the third child of the first folder. That makes ids unique
            // within the page without using folder names.
            const auto id = parentId + "-" + juce::String ((int) j);
            out << "<tr class='sub-row' data-parent='" << escHtml (parentId) << "' data-node-id='" << escHtml (id)
                << "' style='display:none'><td class='fname' style='padding-left:" << padding << "rem'>";
            if (! child.children.empty())
                out << "<span class='toggle-arrow'>&#9654;</span> ";
            out << escHtml (child.name) << "</td><td class='num'>" << N (child.total) << "</td>";
            // Counts follow the order of folderColours and are measured against this subfolder's
            // own total, not the parent's.
            const std::int64_t counts[] = { child.drums, child.melody, child.chord, child.noGenre, child.darkMatter };
            for (int k = 0; k < 5; ++k)
                out << "<td>" << miniBar (share (counts[k], child.total), folderColours[k]) << "</td>";
            out << "</tr>\n";
            // The row's id becomes the parent id one level down; this link is what the script
            // follows when it opens or closes a branch.
            if (! child.children.empty())
                emitSubfolderRows (out, child, id, depth + 1);
        }
    }

    // The .cw heights decide how tall the charts are: mk switches the fixed aspect ratio off, so a
    // canvas fills its box, and the relative position lets Chart.js measure that box. The "open"
    // class that turns an arrow is set and removed by the script. At 820 pixels or less the card
    // grids fall back to one column.
    const char* const style = R"CSS(:root{--bg:#0a0a0f;--bg2:#12121a;--card:#1a1a26;--border:rgba(255,255,255,0.07);--text:#e8e6e3;--text2:#9a96a0;--faint:#5a566a;--accent:#a78bfa;--accent-bg:rgba(167,139,250,0.08)}
*{box-sizing:border-box;margin:0;padding:0}
html,body{font-size:15px;scroll-behavior:smooth;background:var(--bg);color:var(--text);font-family:-apple-system,BlinkMacSystemFont,'Segoe UI',system-ui,sans-serif;line-height:1.6;-webkit-font-smoothing:antialiased}
nav{position:sticky;top:0;z-index:100;background:rgba(10,10,15,0.92);backdrop-filter:blur(12px);border-bottom:1px solid var(--border);height:52px;display:flex;align-items:center;gap:1.5rem;padding:0 2rem;overflow-x:auto}
nav .brand{font-weight:700;color:var(--accent);white-space:nowrap}
nav a{font-size:0.75rem;text-transform:uppercase;letter-spacing:0.05em;color:var(--text2);text-decoration:none;white-space:nowrap}
nav a:hover{color:var(--accent)}
.wrap{max-width:1100px;margin:0 auto;padding:0 2rem}
section{padding:3.5rem 0 1.5rem}
section+section{border-top:1px solid var(--border)}
section.hero{padding-top:5rem}
h1{font-size:2.2rem;font-weight:700}
h2{font-size:1.3rem;margin-bottom:0.4rem}
h3{font-size:0.82rem;text-transform:uppercase;color:var(--text2);margin-bottom:0.8rem}
p.sub{color:var(--text2);max-width:62ch;margin-bottom:1.2rem}
.stat-row{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));gap:1rem;margin-top:1.5rem}
.stat-card{background:var(--card);border:1px solid var(--border);border-radius:10px;padding:1rem}
.stat-card .val{font-size:1.7rem;font-weight:700;color:var(--accent)}
.stat-card .val.warn{color:#f87171}
.stat-card .lbl{font-size:0.72rem;text-transform:uppercase;color:var(--text2)}
.stat-card .tiny{font-size:0.68rem;color:var(--faint)}
.grid-2{display:grid;grid-template-columns:1fr 1fr;gap:1.2rem}
.grid-3{display:grid;grid-template-columns:1fr 1fr 1fr;gap:1.2rem}
@media (max-width:820px){.grid-2,.grid-3{grid-template-columns:1fr}}
.chart-card{background:var(--card);border:1px solid var(--border);border-radius:12px;padding:1.2rem;margin-bottom:1.2rem}
.cw{position:relative}
.cw.tall{height:400px}.cw.medium{height:260px}.cw.small{height:200px}.cw.donut{height:280px}
.cnote{font-size:0.75rem;color:var(--faint);margin-top:0.6rem}
.tag-table{width:100%;border-collapse:collapse;font-size:0.8rem}
.tag-table td{padding:0.2rem 0.4rem}
.tag-label{font-family:monospace;min-width:170px}
.tag-bar-cell{width:44%}
.tag-bar{height:5px;background:var(--accent);opacity:0.75;min-width:2px;border-radius:2px}
.tag-count,.tag-pct{text-align:right;font-variant-numeric:tabular-nums}
.folder-table{width:100%;border-collapse:collapse;font-size:0.82rem}
.folder-table th{font-size:0.68rem;text-transform:uppercase;color:var(--faint);text-align:left;padding:0.4rem}
.folder-table td{padding:0.4rem;border-top:1px solid rgba(255,255,255,0.04)}
.folder-table tr:hover td{background:rgba(255,255,255,0.015)}
.fname{max-width:240px;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.num{text-align:right;font-variant-numeric:tabular-nums}
.mini-wrap{display:flex;align-items:center;gap:0.4rem}
.mini-track{width:64px;height:4px;background:rgba(255,255,255,0.06);border-radius:2px;overflow:hidden}
.mini-fill{height:100%}
.mini-val{font-size:0.73rem;color:var(--faint);min-width:34px}
.toggle-btn{background:transparent;border:1px solid var(--border);color:var(--text2);border-radius:6px;padding:0.1rem 0.6rem;cursor:pointer;margin-bottom:0.6rem}
.toggle-btn:hover{color:var(--accent);border-color:var(--accent)}
.toggle-arrow{cursor:pointer;display:inline-block;width:1.1em;color:var(--faint);font-size:0.65rem;transition:transform 0.15s}
.toggle-arrow.open{transform:rotate(90deg)}
.sub-row td:first-child{border-left:2px solid rgba(167,139,250,0.15)}
.sub-row .fname{color:var(--text2);font-size:0.78rem}
.reason-list{margin:0.4rem 0 0.8rem 1.2rem;font-size:0.8rem}
.dim{color:var(--faint)}
footer{text-align:center;color:var(--faint);font-size:0.78rem;border-top:1px solid var(--border);padding:2rem 0;margin-top:2rem}
)CSS";
} // namespace

//==============================================================================
juce::String N (std::int64_t n)
{
    // Puts a comma before a digit when the number of digits left, itself included, is a multiple
    // of three: 1234567 gets commas with 6 and 3 digits left and becomes "1,234,567". The test for
    // i > 0 keeps 123456 from starting with a comma. Expects zero or more, since a minus sign
    // would count as a digit.
    auto digits = juce::String (n);
    juce::String out;
    const int length = digits.length();
    for (int i = 0; i < length; ++i)
    {
        if (i > 0 && (length - i) % 3 == 0)
            out << ",";
        out << digits.substring (i, i + 1);
    }
    return out;
}

juce::String escHtml (const juce::String& text)
{
    // The ampersand has to go first. Replaced later, it would hit the entities just made and turn
    // "&lt;" into "&amp;lt;". Both kinds of quote are covered because the page's attributes use
    // single quotes in some places and double quotes in others.
    return text.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;").replace ("'", "&#39;");
}

juce::String decimalForm (double value)
{
    char buffer[64];
    // %g drops trailing zeros, so 12.0 prints as "12" and 12.5 stays "12.5"; it keeps six
    // significant digits. Negative zero also equals 0.0, and the comparison swaps it for a plain
    // zero so that "-0" is not printed.
    std::snprintf (buffer, sizeof (buffer), "%g", value == 0.0 ? 0.0 : value);
    return buffer;
}

juce::String oneDecimalShare (double part, double whole)
{
    // An empty library would divide by zero here, so it reads as "0" percent.
    if (whole == 0.0)
        return "0";
    // The factor 1000 is the percentage with one extra digit, which the division by 10 turns back
    // into a decimal: 1 of 3 gives 333.33, then 333, then "33.3".
    return decimalForm (std::round (part / whole * 1000.0) / 10.0);
}

juce::String roundedOneDecimal (double value)
{
    // Halves round away from zero, so 0.25 gives "0.3".
    return decimalForm (std::round (value * 10.0) / 10.0);
}

juce::String jsLabel (const juce::String& label)
{
    juce::String out ("\"");
    for (auto p = label.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '"')
            out << "'";
        else if (c == '\\')
            out << "\\\\";
        else if (c == '<' || c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029)
            out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        else
            out << juce::String::charToString (c);
    }
    return out + "\"";
}

//==============================================================================
juce::String buildHtmlFromData (const ReportData& d)
{
    // Units are powers of 1024 and switch below one full GB: 536870912 bytes are 0.5 of it and
    // show as "512 MB".
    const double gib = (double) d.totalBytes / 1073741824.0;
    const auto totalSize = gib < 1.0 ? roundedOneDecimal (gib * 1024.0) + " MB" : roundedOneDecimal (gib) + " GB";
    const auto noGenreFiles = countOf (d.genres, "No Genre");
    // Coverage is taken from the files without a genre, because the genre counts cannot simply be
    // added up: a file with two genres is in both. With 50 of 200 files lacking a genre it reads
    // 75%.
    const auto coverage = oneDecimalShare ((double) (d.totalFiles - noGenreFiles), (double) d.totalFiles);
    // The text must equal the bucket label that the statistics use for one track; otherwise the
    // loop shares below read as zero.
    const auto singleTrackFiles = countOf (d.trackCountBuckets, "1 (loop)");
    const auto folderCount = juce::String ((int) d.folders.size());
    const auto total = (double) d.totalFiles;

    juce::String h;
    // Reserves 64 KB up front to spare the early appends repeated reallocation; a longer page
    // still grows as needed.
    h.preallocateBytes (65536);
    h << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
      << "<title>" << juce::String::fromUTF8 ("Quillo \xe2\x80\x94 Library Statistics") << "</title>\n"
      << "<script src=\"" << chartScriptAddress << "\" integrity=\"" << chartScriptIntegrity << "\" crossorigin=\"anonymous\"></script>\n"
      << "<style>\n" << style << "</style>\n</head>\n<body>\n";

    h << "<nav><span class='brand'>Quillo Stats</span><a href='#overview'>Overview</a><a href='#genre'>Genre</a>"
      << "<a href='#types'>Set Types</a><a href='#structure'>Structure</a><a href='#keys'>Keys &amp; Tempo</a>"
      << "<a href='#instruments'>Instruments</a><a href='#folders'>Folders</a>";
    // The health section further down is written under the same condition, so this link has a
    // target whenever it appears.
    if (d.corruptedCount >= 1)
        h << "<a href='#health'>Health</a>";
    h << "</nav>\n";

    // Overview.
    h << "<section class='hero' id='overview'><div class='wrap'><h1>Library Statistics</h1>"
      << "<p class='sub'>A data portrait of " << N (d.totalFiles) << " MIDI files across " << folderCount << " folders.</p>"
      << "<div class='stat-row'>";
    // Leaves the card's outer div open so that the caller can add a line before closing it, as the
    // "Dark Matter" card does. Each call therefore needs a closing div after it. The extra text
    // goes into the tag as it is, so it must begin with a space and have its values escaped
    // already.
    const auto card = [&h] (const juce::String& value, const juce::String& caption, const juce::String& extra = {}) {
        h << "<div class='stat-card'" << extra << "><div class='val'>" << value << "</div><div class='lbl'>" << caption << "</div>";
    };
    card (N (d.totalFiles), "Total Files");
    h << "</div>";
    card (totalSize, "Total Size");
    h << "</div>";
    card (folderCount, "Folders");
    h << "</div>";
    card (coverage + "%", "Genre Coverage");
    h << "</div>";
    card (N (noGenreFiles), "No Genre");
    h << "</div>";
    card (N (d.darkMatterFiles), "Dark Matter",
          " title='" + escHtml (juce::String::fromUTF8 ("No genre AND no type \xe2\x80\x94 invisible to all filters")) + "'");
    h << "<div class='tiny'>no genre + no type</div></div>";
    card (oneDecimalShare ((double) singleTrackFiles, total) + "%", "Single-Track Loops");
    h << "</div></div></div></section>\n";

    // Genres.
    h << "<section id='genre'><div class='wrap'><h2>Genre Distribution</h2><p class='sub'>Top 21 entries. \"No Genre\" appears at its natural rank &mdash; "
      << oneDecimalShare ((double) noGenreFiles, total) << "% of the library is unclassified.</p>"
      << "<div class='chart-card'><div class='cw tall'><canvas id='genreChart'></canvas></div><div class='cnote'>\"No Genre\" ("
      << N (noGenreFiles) << " files) shown in gray at its sort position &mdash; a classification gap, not a genre.</div></div></div></section>\n";

    // Set types.
    h << "<section id='types'><div class='wrap'><h2>Set Type Breakdown</h2><div class='grid-2'>"
      << "<div class='chart-card'><h3>Primary Type</h3><div class='cw donut'><canvas id='typeDonut'></canvas></div>"
      << "<div class='cnote'>First segment only (e.g. \"drums;melody\" &rarr; \"drums\")</div></div>"
      << "<div class='chart-card'><h3>Compound Tags &mdash; Top 25</h3>"
      << "<button class='toggle-btn' onclick=\"var e=document.getElementById('ct');e.style.display=e.style.display==='none'?'':'none';\">Toggle</button>"
      << "<div id='ct'><table class='tag-table'><tbody>";
    // Bars are scaled to the first tag, which fills its cell: beside a first tag of 400 files, one
    // of 100 gets a width of 25%. The percentage column is a share of all files instead. The
    // checks for an empty list and a zero count avoid reading a missing entry and dividing by
    // zero.
    const auto firstTagCount = d.compoundTags.empty() ? 0 : d.compoundTags.front().count;
    for (const auto& tag : d.compoundTags)
    {
        const int width = firstTagCount > 0 ? (int) std::round ((double) tag.count / (double) firstTagCount * 100.0) : 0;
        h << "<tr><td class='tag-label'>" << escHtml (tag.label) << "</td><td class='tag-bar-cell'><div class='tag-bar' style='width:"
          << width << "%'></div></td><td class='tag-count'>" << N (tag.count) << "</td><td class='tag-pct'>"
          << oneDecimalShare ((double) tag.count, total) << "%</td></tr>";
    }
    h << "</tbody></table></div></div></div></div></section>\n";

    // Structure.
    h << "<section id='structure'><div class='wrap'><h2>File Structure</h2><div class='grid-2'>"
      << "<div class='chart-card'><h3>Track Count</h3><div class='cw small'><canvas id='trackChart'></canvas></div><div class='cnote'>"
      << oneDecimalShare ((double) singleTrackFiles, total) << "% are single-track loops vs multi-track arrangements</div></div>"
      << "<div class='chart-card'><h3>Note Count</h3><div class='cw small'><canvas id='noteChart'></canvas></div></div></div>"
      << "<div class='chart-card'><h3>Duration in Bars (at file tempo)</h3><div class='cw medium'><canvas id='barChart'></canvas></div>"
      << "<div class='cnote'>Calculated from each file's tempo and time signature. Files without tempo data excluded.</div></div></div></section>\n";

    // Keys and tempo.
    h << "<section id='keys'><div class='wrap'><h2>Keys &amp; Tempo</h2><div class='grid-2'>"
      << "<div class='chart-card'><h3>Key Distribution &mdash; Top 24</h3><div class='cw medium'><canvas id='keyChart'></canvas></div></div>"
      << "<div class='chart-card'><h3>Tempo (BPM)</h3><div class='cw medium'><canvas id='tempoChart'></canvas></div></div></div></div></section>\n";

    // Instruments.
    h << "<section id='instruments'><div class='wrap'><h2>Instruments &mdash; Top 20</h2>"
      << "<p class='sub'>Parsed instrument names from track headers. Generic names filtered out.</p>"
      << "<div class='chart-card'><div class='cw tall'><canvas id='instChart'></canvas></div></div></div></section>\n";

    // Folders.
    h << "<section id='folders'><div class='wrap'><h2>Per-Folder Breakdown</h2>"
      << "<p class='sub' style='max-width:none'>Mini-profile per added folder. Type percentages overlap (a file can be drums AND melody).</p>"
      << "<div class='chart-card'><table class='folder-table'><thead><tr><th>Folder</th><th style='text-align:right'>Files</th>"
      << "<th><span style='color:#a78bfa'>Drums</span></th><th><span style='color:#34d399'>Melody</span></th>"
      << "<th><span style='color:#fbbf24'>Chord</span></th><th><span style='color:#6b6775'>No Genre</span></th>"
      << "<th><span style='color:#ef4444'>Dark Matter</span></th></tr></thead><tbody>\n";
    for (size_t i = 0; i < d.folders.size(); ++i)
    {
        const auto& f = d.folders[i];
        // The id comes from the folder's position, not its path, so it needs no escaping in the
        // attribute or in the script's selectors. Subfolder rows start their own ids with it.
        const auto rowId = "f" + juce::String ((int) i);
        h << "<tr data-folder='" << rowId << "'><td class='fname' title='" << escHtml (f.folderPath) << "'>";
        // The arrow appears only where there are rows to open, and the script attaches its click
        // handler to the arrows alone.
        if (! f.node.children.empty())
            h << "<span class='toggle-arrow'>&#9654;</span> ";
        h << escHtml (f.displayName) << "</td><td class='num'>" << N (f.total) << "</td>";
        // These shares arrive as finished percentages, unlike the subfolder counts, which are
        // divided while their rows are written. The order is again that of folderColours.
        const double shares[] = { f.drumsPct, f.melodyPct, f.chordPct, f.noGenrePct, f.darkMatterPct };
        for (int k = 0; k < 5; ++k)
            h << "<td>" << miniBar (shares[k], folderColours[k]) << "</td>";
        h << "</tr>\n";
        // Must come right after the folder's own row, because the position in the table is what
        // places the subfolders beneath it.
        if (! f.node.children.empty())
            emitSubfolderRows (h, f.node, rowId, 1);
    }
    h << "</tbody></table><div class='cnote'>Dark Matter = no genre AND no type &mdash; invisible to all Quillo filters.</div></div></div></section>\n";

    // Health.
    if (d.corruptedCount > 0)
    {
        // Small shares keep one decimal so that they do not vanish: 3 of 1000 files read "0.3",
        // while 25 of 1000 are 2.5 and round to "3". The preset "0.0" stays when the library has
        // no files but the log has entries.
        juce::String percent = "0.0";
        if (d.totalFiles > 0)
        {
            const double p = (double) d.corruptedCount / total * 100.0;
            percent = p < 1.0 ? juce::String (p, 1) : juce::String ((std::int64_t) std::round (p));
        }
        h << "<section id='health'><div class='wrap'><h2>Library Health</h2><div class='grid-2'><div class='chart-card'><h3>Corrupted Files</h3>"
          << "<div class='stat-card'><div class='val warn'>" << N (d.corruptedCount) << "</div><div class='lbl'>files unreadable ("
          << percent << "% of library)</div></div><p>Reasons:</p><ul class='reason-list'>";
        for (const auto& reason : d.corruptedReasons)
            h << "<li>" << escHtml (reason.label) << " <span class='dim'>(" << N (reason.count) << ")</span></li>";
        h << "</ul><p><em>Extracted from log file &mdash; may be incomplete if background scans are still running. Run a full scan for a complete picture.</em></p>";
        // writeReport uses this same condition to write the list, so the two have to stay in step.
        // Log lines without a readable path can raise the count and still leave the list empty.
        if (! d.corruptedFiles.empty())
            h << "<p>Full list exported to <code>corrupted_files.txt</code> in the same folder as this report.</p>";
        h << "</div><div class='chart-card'><h3>By Folder</h3><table class='folder-table'><tbody>";
        for (const auto& folder : d.corruptedByFolder)
            h << "<tr><td class='fname'>" << escHtml (folder.label) << "</td><td class='num'>" << N (folder.count) << "</td></tr>";
        h << "</tbody></table></div></div></div></section>\n";
    }

    h << "<footer>Generated from Quillo Library &mdash; " << N (d.totalFiles) << " files</footer>\n";

    // Script: the charts only when the library loaded, so the folder rows work offline too.
    const auto totalText = juce::String (d.totalFiles);
    // Writes one call to the script's mk function. Only the canvas id and chart type are quoted
    // here; labels, data, colours and options go in as JavaScript source, so a single colour needs
    // its own quotes. Calls must come after mk is written and before the brace that closes the
    // check for Chart.
    const auto chart = [&] (const char* canvas, const char* type, const ChartArrays& a, const juce::String& colours, const juce::String& options) {
        h << "mk('" << canvas << "','" << type << "'," << a.labels << "," << a.data << "," << colours << "," << options << ");\n";
    };
    // mk lays the chart's own ds and opt entries over its defaults, so a key given there wins. It
    // returns quietly when the canvas is absent, and the try keeps one failing chart from stopping
    // the others or the folder rows. HB builds options for horizontal bars with a tooltip
    // function, VB for vertical bars with an optional label size. FMT shortens axis values, 45000
    // to "45K" and 1500000 to "1.5M", and PCT gives a share of all files.
    h << "<script>\n"
      << "var FMT=function(n){return n>=1e6?(n/1e6).toFixed(1)+'M':n>=1e3?(n/1e3).toFixed(0)+'K':n;};\n"
      << "function mk(id,type,labels,data,colours,extra){var el=document.getElementById(id);if(!el)return;"
      << "var ds={data:data,backgroundColor:colours};for(var k in (extra.ds||{}))ds[k]=extra.ds[k];"
      << "var opt={responsive:true,maintainAspectRatio:false};for(var o in (extra.opt||{}))opt[o]=extra.opt[o];"
      << "try{new Chart(el,{type:type,data:{labels:labels,datasets:[ds]},options:opt});}catch(e){}}\n"
      << "if(typeof Chart!=='undefined'){\n"
      << "Chart.defaults.color='#9a96a0';Chart.defaults.borderColor='rgba(255,255,255,0.05)';"
      << "Chart.defaults.font.family=\"-apple-system,BlinkMacSystemFont,'Segoe UI',system-ui,sans-serif\";\n"
      << "var TOT=" << totalText << ";\n"
      << "var HB=function(tip){return {ds:{borderRadius:3,borderSkipped:false},opt:{indexAxis:'y',plugins:{legend:{display:false},"
      << "tooltip:{callbacks:{label:tip}}},scales:{x:{grid:{color:'rgba(255,255,255,0.04)'},ticks:{callback:FMT}},y:{grid:{display:false},ticks:{font:{size:11}}}}}};};\n"
      << "var VB=function(c,xt){var x={grid:{display:false}};if(xt)x.ticks={font:{size:xt}};return {ds:{borderRadius:3,backgroundColor:c},"
      << "opt:{plugins:{legend:{display:false}},scales:{x:x,y:{grid:{color:'rgba(255,255,255,0.04)'},ticks:{callback:FMT}}}}};};\n"
      << "var PCT=function(v){return (v/" << totalText << "*100).toFixed(1);};\n";
    // The limit has to agree with the "Top 21 entries" text in the genre section.
    const auto genreArrays = arraysFor (d.genres, 21);
    chart ("genreChart", "bar", genreArrays, genreArrays.colours,
           "HB(function(c){return ' '+c.raw.toLocaleString()+' files ('+PCT(c.raw)+'%)';})");
    const auto typeArrays = arraysFor (d.primaryTypes);
    // The tooltip's percentage is a share of all files through PCT, not of the ring's own sum.
    chart ("typeDonut", "doughnut", typeArrays, typeArrays.colours,
           "{ds:{borderWidth:1,borderColor:'#1a1a26',hoverOffset:6},opt:{plugins:{legend:{position:'right',labels:{font:{size:11},padding:9,boxWidth:11}},"
           "tooltip:{callbacks:{label:function(c){return ' '+c.label+': '+c.raw.toLocaleString()+' ('+PCT(c.raw)+'%)';}}}}}}");
    const auto trackArrays = arraysFor (d.trackCountBuckets);
    // The colours are passed twice because VB sets backgroundColor too, and mk copies that over
    // its own colours argument. If the two differed, the one given to VB would show. The same
    // holds for the four charts below.
    chart ("trackChart", "bar", trackArrays, trackArrays.colours, "VB(" + trackArrays.colours + ")");
    chart ("noteChart", "bar", arraysFor (d.noteCountBuckets), "'rgba(96,165,250,0.7)'", "VB('rgba(96,165,250,0.7)')");
    chart ("barChart", "bar", arraysFor (d.durationBuckets), "'rgba(52,211,153,0.7)'", "VB('rgba(52,211,153,0.7)')");
    chart ("keyChart", "bar", arraysFor (d.keys), "'rgba(167,139,250,0.75)'", "VB('rgba(167,139,250,0.75)',10)");
    chart ("tempoChart", "bar", arraysFor (d.tempoBuckets), "'rgba(232,121,249,0.7)'", "VB('rgba(232,121,249,0.7)')");
    // No limit is passed, since topInstruments has already cut the list to 20 names.
    const auto instArrays = arraysFor (d.instruments);
    chart ("instChart", "bar", instArrays, instArrays.colours, "HB(function(c){return ' '+c.raw.toLocaleString()+' files';})");
    // The first brace ends the part that needs Chart.js. Opening a row shows just its direct
    // children. Closing one hides the whole branch: collapseAll resets each child's arrow and
    // calls itself with the child's data-node-id, so closing "f0" reaches "f0-1" and then
    // "f0-1-0", and stops where no row names the id as its parent. Because the arrows are reset, a
    // reopened folder starts again with one level showing.
    h << "}\n"
      << "function collapseAll(pid){document.querySelectorAll('tr[data-parent=\"'+pid+'\"]').forEach(function(r){r.style.display='none';"
      << "var a=r.querySelector('.toggle-arrow');if(a)a.classList.remove('open');var n=r.getAttribute('data-node-id');if(n)collapseAll(n);});}\n"
      << "document.querySelectorAll('.toggle-arrow').forEach(function(a){a.addEventListener('click',function(ev){ev.stopPropagation();"
      << "var row=a.closest('tr');if(!row)return;var id=row.getAttribute('data-folder')||row.getAttribute('data-node-id');if(!id)return;"
      << "var open=a.classList.toggle('open');if(open){document.querySelectorAll('tr[data-parent=\"'+id+'\"]').forEach(function(r){r.style.display='';});}"
      << "else collapseAll(id);});});\n"
      << "</script>\n</body>\n</html>\n";
    return h;
}
} // namespace quillo::report
