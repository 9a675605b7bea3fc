#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The one seam between the model wrappers and a neural runtime: a loaded model
// that reports its inputs and outputs and runs one step over float buffers the
// caller owns. A session is used by one thread at a time; separate sessions may
// run on several threads at once.
namespace quillo::neural
{
// Element type codes as the runtime reports them.
enum TensorElementType : int
{
    elementUndefined = 0,
    elementFloat32 = 1,
    elementInt64 = 7,
};

// One model input or output as the model declares it; an open dimension is -1.
struct TensorInfo
{
    std::string name;
    int elementType = elementUndefined;
    std::vector<int64_t> shape;
};

// A named float buffer of a fixed shape; the element count is the shape's product.
struct FloatTensor
{
    const char* name = nullptr;
    float* data = nullptr;
    std::vector<int64_t> shape;

    size_t elementCount() const;
};

class NeuralSession
{
public:
    virtual ~NeuralSession() = default;

    virtual std::vector<TensorInfo> inputInfo() const = 0;
    virtual std::vector<TensorInfo> outputInfo() const = 0;

    // Runs the model once on the inputs and copies each output into its buffer.
    // An output is copied only when it holds exactly the buffer's element count;
    // otherwise, and on any runtime failure, throws std::runtime_error.
    virtual void run (const std::vector<FloatTensor>& inputs, const std::vector<FloatTensor>& outputs) = 0;
};

// Opens a session on a model file; throws std::runtime_error with the runtime's
// text when the runtime or the model cannot be loaded. logId names the model in
// the runtime's own log.
using SessionOpener = std::function<std::unique_ptr<NeuralSession> (const std::string& modelPath, const std::string& logId)>;

// The real runtime (ONNX Runtime, loaded beside our binary on first use).
std::unique_ptr<NeuralSession> openRuntimeSession (const std::string& modelPath, const std::string& logId);

// Copies a runtime's output of `count` elements of `elementType` into `out`,
// only when it is exactly the float32 data `out` expects; otherwise throws
// std::runtime_error naming output[index]. Every session implementation uses it.
void copyOutput (const void* data, size_t count, int elementType, const FloatTensor& out, size_t index);

// A hook every model wrapper calls first; the runtime binds itself once per
// process on first use, so there is nothing to do here.
inline void ensureOrtRuntimeInitialized() {}

// Type and shape texts of the contract messages: "float32", "int64", "type(n)";
// "[1,40,512]".
std::string elementTypeName (int elementType);
std::string shapeText (const std::vector<int64_t>& shape);
} // namespace quillo::neural
