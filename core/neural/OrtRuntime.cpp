/*
 * Loads ONNX Runtime from beside the binary, binds the functions it needs and runs models through
 * them. runtimeTable does the binding once per process: bind opens the library, compares its
 * version, copies entries into an OrtTable and has selfCheck run a tiny model through them.
 * openRuntimeSession then creates RuntimeSession objects that share that one table by reference,
 * while each owns its environment, options, session and memory info. A failed runtime call comes
 * back as a status object, which check turns into an exception; bind reports the failures it
 * detects as text instead.
 */
#include "core/neural/OrtRuntime.h"

#include "app/platform/SharedLibrary.h"
#include "core/neural/NeuralSession.h"
#include "core/neural/OrtTable.h"

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace quillo::neural
{
namespace
{
// The two entries of the runtime's base structure.
struct ApiBase
{
    // Returns the function table as a plain array of pointers, which is what lets entries be
    // picked by slot number; null when the runtime does not offer the version asked for.
    void* const* (*getApi) (uint32_t version);
    const char* (*getVersionString)();
};

// A tiny model (probe_out = probe_in + probe_in, float [1,3], IR 8, opset 17)
// that proves the table's positions before any real model is opened.
const unsigned char probeModel[] = {
    0x08, 0x08, 0x12, 0x06, 0x71, 0x75, 0x69, 0x6c, 0x6c, 0x6f, 0x3a, 0x66, 0x0a, 0x24, 0x0a, 0x08, 0x70, 0x72, 0x6f, 0x62,
    0x65, 0x5f, 0x69, 0x6e, 0x0a, 0x08, 0x70, 0x72, 0x6f, 0x62, 0x65, 0x5f, 0x69, 0x6e, 0x12, 0x09, 0x70, 0x72, 0x6f, 0x62,
    0x65, 0x5f, 0x6f, 0x75, 0x74, 0x22, 0x03, 0x41, 0x64, 0x64, 0x12, 0x05, 0x70, 0x72, 0x6f, 0x62, 0x65, 0x5a, 0x1a, 0x0a,
    0x08, 0x70, 0x72, 0x6f, 0x62, 0x65, 0x5f, 0x69, 0x6e, 0x12, 0x0e, 0x0a, 0x0c, 0x08, 0x01, 0x12, 0x08, 0x0a, 0x02, 0x08,
    0x01, 0x0a, 0x02, 0x08, 0x03, 0x62, 0x1b, 0x0a, 0x09, 0x70, 0x72, 0x6f, 0x62, 0x65, 0x5f, 0x6f, 0x75, 0x74, 0x12, 0x0e,
    0x0a, 0x0c, 0x08, 0x01, 0x12, 0x08, 0x0a, 0x02, 0x08, 0x01, 0x0a, 0x02, 0x08, 0x03, 0x42, 0x04, 0x0a, 0x00, 0x10, 0x11,
};

// Function is deduced from the field, so the cast accepts whatever pointer sits at the slot: a
// wrong slot still compiles and shows only when the entry is called. CreateEnv, for example, is 3,
// so entries[3] lands in createEnv.
template <typename Function>
void bindEntry (Function& target, void* const* entries, OrtSlot slot)
{
    target = reinterpret_cast<Function> (entries[(int) slot]);
}

// A newly needed entry takes a slot in OrtSlot, a field in OrtTable and a line here; without the
// line its field stays null, as bind starts from a zeroed table.
void bindAll (OrtTable& t, void* const* e)
{
    bindEntry (t.getErrorMessage, e, OrtSlot::GetErrorMessage);
    bindEntry (t.createEnv, e, OrtSlot::CreateEnv);
    bindEntry (t.createSession, e, OrtSlot::CreateSession);
    bindEntry (t.createSessionFromArray, e, OrtSlot::CreateSessionFromArray);
    bindEntry (t.run, e, OrtSlot::Run);
    bindEntry (t.createSessionOptions, e, OrtSlot::CreateSessionOptions);
    bindEntry (t.sessionGetInputCount, e, OrtSlot::SessionGetInputCount);
    bindEntry (t.sessionGetOutputCount, e, OrtSlot::SessionGetOutputCount);
    bindEntry (t.sessionGetInputTypeInfo, e, OrtSlot::SessionGetInputTypeInfo);
    bindEntry (t.sessionGetOutputTypeInfo, e, OrtSlot::SessionGetOutputTypeInfo);
    bindEntry (t.sessionGetInputName, e, OrtSlot::SessionGetInputName);
    bindEntry (t.sessionGetOutputName, e, OrtSlot::SessionGetOutputName);
    bindEntry (t.createTensorWithDataAsOrtValue, e, OrtSlot::CreateTensorWithDataAsOrtValue);
    bindEntry (t.getTensorMutableData, e, OrtSlot::GetTensorMutableData);
    bindEntry (t.castTypeInfoToTensorInfo, e, OrtSlot::CastTypeInfoToTensorInfo);
    bindEntry (t.getTensorElementType, e, OrtSlot::GetTensorElementType);
    bindEntry (t.getDimensionsCount, e, OrtSlot::GetDimensionsCount);
    bindEntry (t.getDimensions, e, OrtSlot::GetDimensions);
    bindEntry (t.getTensorShapeElementCount, e, OrtSlot::GetTensorShapeElementCount);
    bindEntry (t.getTensorTypeAndShape, e, OrtSlot::GetTensorTypeAndShape);
    bindEntry (t.createCpuMemoryInfo, e, OrtSlot::CreateCpuMemoryInfo);
    bindEntry (t.allocatorFree, e, OrtSlot::AllocatorFree);
    bindEntry (t.getAllocatorWithDefaultOptions, e, OrtSlot::GetAllocatorWithDefaultOptions);
    bindEntry (t.releaseEnv, e, OrtSlot::ReleaseEnv);
    bindEntry (t.releaseStatus, e, OrtSlot::ReleaseStatus);
    bindEntry (t.releaseMemoryInfo, e, OrtSlot::ReleaseMemoryInfo);
    bindEntry (t.releaseSession, e, OrtSlot::ReleaseSession);
    bindEntry (t.releaseValue, e, OrtSlot::ReleaseValue);
    bindEntry (t.releaseTypeInfo, e, OrtSlot::ReleaseTypeInfo);
    bindEntry (t.releaseTensorTypeAndShapeInfo, e, OrtSlot::ReleaseTensorTypeAndShapeInfo);
    bindEntry (t.releaseSessionOptions, e, OrtSlot::ReleaseSessionOptions);
    bindEntry (t.setLanguageProjection, e, OrtSlot::SetLanguageProjection);
}

// Throws the runtime's message of a failed call (releasing its status).
void check (const OrtTable& t, Status status)
{
    if (status == nullptr)
        return;
    // The text belongs to the status, so it is copied before the status is released.
    const std::string message = t.getErrorMessage (status);
    t.releaseStatus (status);
    throw std::runtime_error (message);
}

// Owned runtime handles of one session, released in reverse order of creation.
class RuntimeSession final : public NeuralSession
{
public:
    // From a model file, or from bytes in memory when `bytes` is not null.
    RuntimeSession (const OrtTable& table, const std::string& modelPath, const std::string& logId, const void* bytes = nullptr,
                    size_t size = 0)
        : t (table)
    {
        // A constructor that throws does not get its destructor run, so the handles created so far
        // are released here before the error goes on.
        try
        {
            check (t, t.createEnv (ort::loggingLevelWarning, logId.c_str(), &env));
            check (t, t.setLanguageProjection (env, ort::projectionCplusplus));
            check (t, t.createSessionOptions (&sessionOptions));
            // With bytes given, modelPath is not looked at; selfCheck opens its probe this way
            // with an empty path.
            if (bytes != nullptr)
                check (t, t.createSessionFromArray (env, bytes, size, sessionOptions, &session));
            else
                check (t, t.createSession (env, modelPath.c_str(), sessionOptions, &session));
            check (t, t.createCpuMemoryInfo (ort::arenaAllocator, ort::memTypeDefault, &memoryInfo));
        }
        catch (...)
        {
            release();
            throw;
        }
    }

    ~RuntimeSession() override { release(); }

    std::vector<TensorInfo> inputInfo() const override { return describe (true); }
    std::vector<TensorInfo> outputInfo() const override { return describe (false); }

    // Wraps the input buffers as tensors, runs the session once and copies the results out. The
    // input buffers are read in place, so they must stay alive and unchanged until the run is
    // over. Outputs are copied only after that, so an output may share memory with an input, as
    // SteppedModel does with its states.
    void run (const std::vector<FloatTensor>& inputs, const std::vector<FloatTensor>& outputs) override
    {
        std::vector<const char*> inputNames, outputNames;
        // Filled with nulls up front, so that releaseAll can tell the values that were created
        // from those a failure never reached.
        std::vector<OrtValueHandle*> inputValues (inputs.size(), nullptr), outputValues (outputs.size(), nullptr);
        const auto releaseAll = [&]
        {
            for (auto* value : inputValues)
                if (value != nullptr)
                    t.releaseValue (value);
            for (auto* value : outputValues)
                if (value != nullptr)
                    t.releaseValue (value);
        };

        try
        {
            for (size_t i = 0; i < inputs.size(); ++i)
            {
                const auto& in = inputs[i];
                inputNames.push_back (in.name);
                // The runtime takes the buffer's size in bytes: shape [1,3] is 3 elements of 4
                // bytes, so 12.
                check (t, t.createTensorWithDataAsOrtValue (memoryInfo, in.data, in.elementCount() * sizeof (float), in.shape.data(),
                                                            in.shape.size(), ort::tensorFloat, &inputValues[i]));
            }
            for (const auto& out : outputs)
                outputNames.push_back (out.name);

            // Null run options mean the defaults. The output values go in as null, which makes the
            // runtime allocate them itself; releaseAll gives them back.
            check (t, t.run (session, nullptr, inputNames.data(), inputValues.data(), inputValues.size(), outputNames.data(),
                             outputNames.size(), outputValues.data()));

            for (size_t i = 0; i < outputs.size(); ++i)
                copyOut (outputValues[i], outputs[i], i);
        }
        catch (...)
        {
            releaseAll();
            throw;
        }
        releaseAll();
    }

private:
    // Copies only an output of exactly the buffer's size: a model that answers
    // less (or more) than its contract must not make us read past its data.
    void copyOut (OrtValueHandle* value, const FloatTensor& out, size_t index) const
    {
        OrtTensorInfoHandle* info = nullptr;
        check (t, t.getTensorTypeAndShape (value, &info));
        size_t count = 0;
        int type = 0;
        // Both statuses are held until info is released, because checking at once would throw past
        // the release. The type is asked for only if the count succeeded, so at most one status is
        // pending and none is lost.
        const auto countStatus = t.getTensorShapeElementCount (info, &count);
        const auto typeStatus = countStatus == nullptr ? t.getTensorElementType (info, &type) : nullptr;
        t.releaseTensorTypeAndShapeInfo (info);
        check (t, countStatus);
        check (t, typeStatus);

        // Stays null on a type or size mismatch; copyOutput gets the count and type along with it.
        // For a [1,3] buffer, a float output of 3 elements has its data fetched, one of 4 does
        // not.
        void* data = nullptr;
        if (type == ort::tensorFloat && count == out.elementCount())
            check (t, t.getTensorMutableData (value, &data));
        copyOutput (data, count, type, out, index);
    }

    // Lists the inputs or outputs in the model's own index order, which assertContract relies on
    // when it compares position by position.
    std::vector<TensorInfo> describe (bool inputs) const
    {
        size_t count = 0;
        check (t, inputs ? t.sessionGetInputCount (session, &count) : t.sessionGetOutputCount (session, &count));

        // The runtime's shared default allocator is borrowed, so it is not released here; the
        // names it allocates are handed back through it.
        OrtAllocatorHandle* allocator = nullptr;
        check (t, t.getAllocatorWithDefaultOptions (&allocator));

        std::vector<TensorInfo> infos;
        for (size_t i = 0; i < count; ++i)
        {
            TensorInfo info;
            char* name = nullptr;
            check (t, inputs ? t.sessionGetInputName (session, i, allocator, &name) : t.sessionGetOutputName (session, i, allocator, &name));
            info.name = name != nullptr ? name : "";
            // The runtime allocated the name for us.
            check (t, t.allocatorFree (allocator, name));

            OrtTypeInfoHandle* typeInfo = nullptr;
            check (t, inputs ? t.sessionGetInputTypeInfo (session, i, &typeInfo) : t.sessionGetOutputTypeInfo (session, i, &typeInfo));
            // typeInfo is owned here, so a throw from describeTensor has to release it on the way
            // out.
            try
            {
                describeTensor (typeInfo, info);
            }
            catch (...)
            {
                t.releaseTypeInfo (typeInfo);
                throw;
            }
            t.releaseTypeInfo (typeInfo);
            infos.push_back (std::move (info));
        }
        return infos;
    }

    // The tensor info points into typeInfo and lives as long as it does, so it has no release of
    // its own, unlike the one in copyOut.
    void describeTensor (const OrtTypeInfoHandle* typeInfo, TensorInfo& info) const
    {
        const OrtTensorInfoHandle* tensor = nullptr;
        check (t, t.castTypeInfoToTensorInfo (typeInfo, &tensor));
        if (tensor == nullptr)
            return; // not a tensor: no element type, no shape
        check (t, t.getTensorElementType (tensor, &info.elementType));
        size_t dimensions = 0;
        check (t, t.getDimensionsCount (tensor, &dimensions));
        // getDimensions fills memory we provide, so the vector gets its length first. A scalar has
        // 0 dimensions and keeps an empty shape; a dimension the model leaves open is reported as
        // -1.
        info.shape.assign (dimensions, 0);
        if (dimensions > 0)
            check (t, t.getDimensions (tensor, info.shape.data(), dimensions));
    }

    // Also works after a constructor that stopped halfway: handles not yet created are null and
    // skipped.
    void release()
    {
        if (memoryInfo != nullptr)
            t.releaseMemoryInfo (memoryInfo);
        if (session != nullptr)
            t.releaseSession (session);
        if (sessionOptions != nullptr)
            t.releaseSessionOptions (sessionOptions);
        if (env != nullptr)
            t.releaseEnv (env);
        // Nulled so that another call would find nothing left to release.
        memoryInfo = nullptr;
        session = nullptr;
        sessionOptions = nullptr;
        env = nullptr;
    }

    // Borrowed, so the table must outlive the session. runtimeTable's table is static, and
    // selfCheck's probe is gone before bind returns the table it used.
    const OrtTable& t;
    OrtEnvHandle* env = nullptr;
    OrtSessionOptionsHandle* sessionOptions = nullptr;
    OrtSessionHandle* session = nullptr;
    OrtMemoryInfoHandle* memoryInfo = nullptr;
};

// Opens the probe model and checks what the table's entries answer against what
// we know of it; an entry at a wrong position fails here, not in a real run.
std::string selfCheck (const OrtTable& table)
{
    try
    {
        RuntimeSession probe (table, {}, "quillo_probe", probeModel, sizeof (probeModel));
        const auto inputs = probe.inputInfo();
        const auto outputs = probe.outputInfo();
        if (inputs.size() != 1 || outputs.size() != 1)
            return "the probe model reports " + std::to_string (inputs.size()) + " inputs and " + std::to_string (outputs.size())
                   + " outputs, expected 1 and 1";
        if (inputs[0].name != "probe_in" || outputs[0].name != "probe_out")
            return "the probe model reports the names '" + inputs[0].name + "' and '" + outputs[0].name
                   + "', expected 'probe_in' and 'probe_out'";
        if (inputs[0].elementType != elementFloat32 || shapeText (inputs[0].shape) != "[1,3]")
            return "the probe input reports " + elementTypeName (inputs[0].elementType) + " " + shapeText (inputs[0].shape)
                   + ", expected float32 [1,3]";

        float in[3] = { 1.0f, 2.0f, 3.0f };
        float out[3] = {};
        probe.run ({ { "probe_in", in, { 1, 3 } } }, { { "probe_out", out, { 1, 3 } } });
        // Doubling 1, 2 and 3 is exact in float, so the answers can be compared with 2, 4 and 6
        // without a tolerance.
        if (out[0] != 2.0f || out[1] != 4.0f || out[2] != 6.0f)
            return "the probe model's run answered wrong values";
        // An empty text means the check passed; exceptions from the probe are turned into text
        // below.
        return {};
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
}

struct Binding
{
    OrtTable table {};
    // Empty when the table is usable; runtimeTable decides by this alone.
    std::string error;
};

// Each step needs the one before it, and the first failure returns with error set. The library
// handle is not closed on any path here: the bound pointers lead into the library, which has to
// stay loaded while they are in use.
Binding bind()
{
    Binding binding;
    const auto library = platform::folderOfThisModule().getChildFile (platform::versionedLibraryFileName ("onnxruntime", "1.17.3"));
    juce::String openError;
    auto* handle = platform::openLibraryForProcess (library, openError);
    if (handle == nullptr)
    {
        binding.error = "neural runtime not available: " + openError.toStdString();
        return binding;
    }

    auto* getBase = reinterpret_cast<const ApiBase* (*) ()> (platform::findLibrarySymbol (handle, "OrtGetApiBase"));
    const auto* base = getBase != nullptr ? getBase() : nullptr;
    if (base == nullptr)
    {
        binding.error = "neural runtime not available: no OrtGetApiBase in " + library.getFullPathName().toStdString();
        return binding;
    }
    const std::string version = base->getVersionString != nullptr ? base->getVersionString() : "";
    // The whole text is compared, so 1.17.1 is refused just as 1.18.0 is.
    if (version != "1.17.3")
    {
        binding.error = "neural runtime not available: version " + version + " found, 1.17.3 expected";
        return binding;
    }
    auto* const* entries = base->getApi (ort::apiVersion);
    if (entries == nullptr)
    {
        binding.error = "neural runtime not available: function table version 17 refused";
        return binding;
    }

    bindAll (binding.table, entries);
    if (const auto failed = selfCheck (binding.table); ! failed.empty())
        binding.error = "neural runtime self-check failed: " + failed;
    return binding;
}
} // namespace

// The first caller does the binding while others wait in call_once; afterwards the binding is only
// read. A reported failure is kept too, so later calls give the same error without trying again.
const OrtTable* runtimeTable (std::string& error)
{
    static std::once_flag once;
    static Binding binding;
    std::call_once (once, [] { binding = bind(); });
    error = binding.error;
    return binding.error.empty() ? &binding.table : nullptr;
}

// Turns the error text of a failed binding into an exception, so the caller gets a session or a
// throw, never null.
std::unique_ptr<NeuralSession> openRuntimeSession (const std::string& modelPath, const std::string& logId)
{
    std::string error;
    const auto* table = runtimeTable (error);
    if (table == nullptr)
        throw std::runtime_error (error);
    return std::make_unique<RuntimeSession> (*table, modelPath, logId);
}
} // namespace quillo::neural
