#pragma once

#include "ui/report/LibraryReportData.h"

// The report's page: one self-contained HTML document (a dashboard of figures,
// charts drawn by Chart.js in the browser, and an expandable folder table). Pure;
// any thread.
namespace quillo::report
{
juce::String buildHtmlFromData (const ReportData& data);

// The pieces of the page that other code and tests name.
juce::String N (std::int64_t n);
juce::String escHtml (const juce::String& text);
juce::String decimalForm (double value);
juce::String oneDecimalShare (double part, double whole);
juce::String roundedOneDecimal (double value);
// A JavaScript string literal that no label can end early or use to close the script.
juce::String jsLabel (const juce::String& label);

// Where the page loads the chart library from, and the hash of those bytes.
extern const char* const chartScriptAddress;
extern const char* const chartScriptIntegrity;
} // namespace quillo::report
