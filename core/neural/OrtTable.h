/*
 * Lets code call a runtime loaded at run time without that runtime's own headers, through opaque
 * handles, a few constants and typed function pointers. OrtSlot says where an entry sits in the
 * runtime's table and OrtTable says how to call it; OrtRuntime.cpp pairs the two by hand when it
 * fills the struct. The compiler cannot check a slot or a signature against the runtime, so each
 * has to match its C API exactly.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// Our own minimal binding of the runtime's version-17 function table: only the
// entries we call, by their fixed positions in the table (the table only ever
// grows at its end, so positions never move). Used by OrtRuntime.cpp only.
namespace quillo::neural
{
// These types stay incomplete because they are only held by pointer; being distinct, they keep one
// kind of handle from being passed where another is expected.
struct OrtStatusHandle;
struct OrtEnvHandle;
struct OrtSessionOptionsHandle;
struct OrtSessionHandle;
struct OrtMemoryInfoHandle;
struct OrtAllocatorHandle;
struct OrtTypeInfoHandle;
struct OrtTensorInfoHandle;
struct OrtValueHandle;

using Status = OrtStatusHandle*;

namespace ort
{
// Enum values of the runtime's public API.
constexpr int loggingLevelWarning = 2;
constexpr int projectionCplusplus = 1;
constexpr int arenaAllocator = 1;
constexpr int memTypeDefault = 0;
// Passed as the element type of each input value and compared with the type of each output.
constexpr int tensorFloat = 1;
// The version asked of getApi; the slots and signatures below belong to this version's table.
constexpr uint32_t apiVersion = 17;
} // namespace ort

// Positions of the entries in the table.
enum class OrtSlot : int
{
    // Slots count from zero, so this is entries[2]; the gaps in the numbering are entries that are
    // not bound.
    GetErrorMessage = 2,
    CreateEnv = 3,
    CreateSession = 7,
    CreateSessionFromArray = 8,
    Run = 9,
    CreateSessionOptions = 10,
    SessionGetInputCount = 30,
    SessionGetOutputCount = 31,
    SessionGetInputTypeInfo = 33,
    SessionGetOutputTypeInfo = 34,
    SessionGetInputName = 36,
    SessionGetOutputName = 37,
    CreateTensorWithDataAsOrtValue = 49,
    GetTensorMutableData = 51,
    CastTypeInfoToTensorInfo = 55,
    GetTensorElementType = 60,
    GetDimensionsCount = 61,
    GetDimensions = 62,
    GetTensorShapeElementCount = 64,
    GetTensorTypeAndShape = 65,
    CreateCpuMemoryInfo = 69,
    AllocatorFree = 76,
    GetAllocatorWithDefaultOptions = 78,
    ReleaseEnv = 92,
    ReleaseStatus = 93,
    ReleaseMemoryInfo = 94,
    ReleaseSession = 95,
    ReleaseValue = 96,
    ReleaseTypeInfo = 98,
    ReleaseTensorTypeAndShapeInfo = 99,
    ReleaseSessionOptions = 100,
    SetLanguageProjection = 145,
};

// The bound entries, each with its call signature.
struct OrtTable
{
    // Gives the text directly instead of a status; the text lives only as long as the status it is
    // read from.
    const char* (*getErrorMessage) (const OrtStatusHandle*);
    // A null Status means success. A non-null one is owned by the caller and has to go to
    // releaseStatus, which check does.
    Status (*createEnv) (int level, const char* logId, OrtEnvHandle** out);
    Status (*createSession) (const OrtEnvHandle*, const char* path, const OrtSessionOptionsHandle*, OrtSessionHandle** out);
    Status (*createSessionFromArray) (const OrtEnvHandle*, const void* data, size_t size, const OrtSessionOptionsHandle*,
                                      OrtSessionHandle** out);
    Status (*run) (OrtSessionHandle*, const void* runOptions, const char* const* inputNames, const OrtValueHandle* const* inputs,
                   size_t inputCount, const char* const* outputNames, size_t outputCount, OrtValueHandle** outputs);
    Status (*createSessionOptions) (OrtSessionOptionsHandle** out);
    Status (*sessionGetInputCount) (const OrtSessionHandle*, size_t* out);
    Status (*sessionGetOutputCount) (const OrtSessionHandle*, size_t* out);
    Status (*sessionGetInputTypeInfo) (const OrtSessionHandle*, size_t index, OrtTypeInfoHandle** out);
    Status (*sessionGetOutputTypeInfo) (const OrtSessionHandle*, size_t index, OrtTypeInfoHandle** out);
    Status (*sessionGetInputName) (const OrtSessionHandle*, size_t index, OrtAllocatorHandle*, char** out);
    Status (*sessionGetOutputName) (const OrtSessionHandle*, size_t index, OrtAllocatorHandle*, char** out);
    // Wraps the caller's buffer without copying it, so the data has to outlive the value.
    Status (*createTensorWithDataAsOrtValue) (const OrtMemoryInfoHandle*, void* data, size_t bytes, const int64_t* shape,
                                              size_t dimensions, int elementType, OrtValueHandle** out);
    Status (*getTensorMutableData) (OrtValueHandle*, void** out);
    // Gives a const pointer into the type info, not to be released, and null when the type is not
    // a tensor.
    Status (*castTypeInfoToTensorInfo) (const OrtTypeInfoHandle*, const OrtTensorInfoHandle** out);
    Status (*getTensorElementType) (const OrtTensorInfoHandle*, int* out);
    Status (*getDimensionsCount) (const OrtTensorInfoHandle*, size_t* out);
    Status (*getDimensions) (const OrtTensorInfoHandle*, int64_t* out, size_t count);
    Status (*getTensorShapeElementCount) (const OrtTensorInfoHandle*, size_t* out);
    // Here the info is a new object that the caller must release.
    Status (*getTensorTypeAndShape) (const OrtValueHandle*, OrtTensorInfoHandle** out);
    Status (*createCpuMemoryInfo) (int allocatorType, int memType, OrtMemoryInfoHandle** out);
    Status (*allocatorFree) (OrtAllocatorHandle*, void* pointer);
    Status (*getAllocatorWithDefaultOptions) (OrtAllocatorHandle** out);
    // The release entries return no status, so cleanup code can call them without check.
    void (*releaseEnv) (OrtEnvHandle*);
    void (*releaseStatus) (OrtStatusHandle*);
    void (*releaseMemoryInfo) (OrtMemoryInfoHandle*);
    void (*releaseSession) (OrtSessionHandle*);
    void (*releaseValue) (OrtValueHandle*);
    void (*releaseTypeInfo) (OrtTypeInfoHandle*);
    void (*releaseTensorTypeAndShapeInfo) (OrtTensorInfoHandle*);
    void (*releaseSessionOptions) (OrtSessionOptionsHandle*);
    Status (*setLanguageProjection) (const OrtEnvHandle*, int projection);
};
} // namespace quillo::neural
