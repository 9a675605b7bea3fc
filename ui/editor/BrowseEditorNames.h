/*
 * Forward declares the browse window's helper types and gathers them as aliases in one struct, so
 * code that inherits it can use the short names without a namespace. Nothing is defined here: the
 * classes and structs stay incomplete, which is enough for aliases, pointers and references, while
 * creating one or calling its members needs the header that defines it. Two aliases differ from
 * the type they stand for: ContentComp is WindowContent and Panel is StatusPanel. A new part needs
 * both a declaration and an alias.
 */
#pragma once

// These four sit in the global namespace, so their aliases carry a leading ::, which keeps the
// lookup apart from the member name of the same spelling.
class ChordFitPanel;
class SplitPanel;
class VariationsPanel;
class KeyShiftPanel;

namespace quillo::ui
{
// The struct or class keyword should match the definition: the language accepts either, but MSVC
// puts it into mangled names, and a mismatch can fail at link time.
struct ActiveCollection;
struct TabState;
class FileTableModel;
class FileTableBox;
class StatusBanner;
class BrowseTabStrip;
class SearchClearLnF;
struct TabResources;
class WindowContent;
class StatusPanel;
class VResizer;
class SectionResizer;
class LeftCollapsedRail;
class LeftScrollWatcher;
class CollectionsListBox;
class CollectionsListModel;
class FolderTreeNode;
class FolderOpTiming;
class SlidingSelectionHighlight;
class SectionHeader;
class CountUpLabel;
class DrawerTabStrip;
class IconPlateButton;
class HeaderSeparator;
class LastClickArea;
class MessageOverlay;
class SmartCollectionDeleteOverlay;
class CollectionRenameOverlay;
struct FileContextItem;
class FileTextInputOverlay;
class FileTypeOverlay;
class DrumMapPanel;
class InspectorPanel;
// With no underlying type given, a scoped enum uses int, so it is complete from here on and can be
// passed by value; its definition has to keep int too.
enum class TransposeAction;
class TransposeCoalescer;
struct FolderDragSnapshot;
} // namespace quillo::ui

// The names the window's parts are known by inside the window (QuilloBrowseEditor::TabState,
// QuilloBrowseEditor::InspectorPanel ...); the window inherits them.
struct QuilloBrowseEditorNames
{
    using ActiveCollection = quillo::ui::ActiveCollection;
    using TabState = quillo::ui::TabState;
    using FileTableModel = quillo::ui::FileTableModel;
    using FileTableBox = quillo::ui::FileTableBox;
    using StatusBanner = quillo::ui::StatusBanner;
    using BrowseTabStrip = quillo::ui::BrowseTabStrip;
    using SearchClearLnF = quillo::ui::SearchClearLnF;
    using TabResources = quillo::ui::TabResources;
    using ContentComp = quillo::ui::WindowContent;
    using Panel = quillo::ui::StatusPanel;
    using VResizer = quillo::ui::VResizer;
    using SectionResizer = quillo::ui::SectionResizer;
    using LeftCollapsedRail = quillo::ui::LeftCollapsedRail;
    using LeftScrollWatcher = quillo::ui::LeftScrollWatcher;
    using CollectionsListBox = quillo::ui::CollectionsListBox;
    using CollectionsListModel = quillo::ui::CollectionsListModel;
    using FolderTreeNode = quillo::ui::FolderTreeNode;
    using FolderOpTiming = quillo::ui::FolderOpTiming;
    using ChordFitPanel = ::ChordFitPanel;
    using SplitPanel = ::SplitPanel;
    using VariationsPanel = ::VariationsPanel;
    using KeyShiftPanel = ::KeyShiftPanel;
    using SlidingSelectionHighlight = quillo::ui::SlidingSelectionHighlight;
    using SectionHeader = quillo::ui::SectionHeader;
    using CountUpLabel = quillo::ui::CountUpLabel;
    using DrawerTabStrip = quillo::ui::DrawerTabStrip;
    using IconPlateButton = quillo::ui::IconPlateButton;
    using HeaderSeparator = quillo::ui::HeaderSeparator;
    using LastClickArea = quillo::ui::LastClickArea;
    using MessageOverlay = quillo::ui::MessageOverlay;
    using SmartCollectionDeleteOverlay = quillo::ui::SmartCollectionDeleteOverlay;
    using CollectionRenameOverlay = quillo::ui::CollectionRenameOverlay;
    using FileContextItem = quillo::ui::FileContextItem;
    using FileTextInputOverlay = quillo::ui::FileTextInputOverlay;
    using FileTypeOverlay = quillo::ui::FileTypeOverlay;
    using DrumMapPanel = quillo::ui::DrumMapPanel;
    using InspectorPanel = quillo::ui::InspectorPanel;
    using TransposeAction = quillo::ui::TransposeAction;
    using TransposeCoalescer = quillo::ui::TransposeCoalescer;
    using FolderDragSnapshot = quillo::ui::FolderDragSnapshot;
};
