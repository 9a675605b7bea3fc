/*
 * Forward-declares the record types so that a header can name them without including their
 * definitions. The structs are incomplete here and serve for pointers and references; the scoped
 * enums, int underneath, can already be held by value.
 */
#pragma once

// The library's records, declared for the headers that only name them.
namespace LibraryBrowse
{
struct BrowseQuery;
struct BrowseRow;
struct CollectionCounts;
struct DbImportProgress;
struct DbImportResult;
struct EarthCoord;
struct ExistingFile;
struct ExistingFileRow;
struct FileRecord;
struct FolderFileItem;
struct GalaxyAnchor;
struct GalaxyFingerprint;
struct GalaxyLayoutMeta;
struct GalaxyLayoutPoint;
struct GalaxyVectorRecord;
struct KeyRootModeCounts;
struct OptimizeStatus;
struct PathUpdate;
struct RelocateCheckResult;
struct RelocateItem;
struct RelocateProbeResult;
struct StaticKeyGenreCounts;
struct SuggestionRecord;
struct WatchedFolder;
enum class DuplicateStrictness;
enum class OptimizeStep;
enum class SimilarityMode;
} // namespace LibraryBrowse
