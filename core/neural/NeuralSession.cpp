/*
 * Holds the shared helpers around a model session: sizing a buffer from its shape, copying a
 * checked output into it, and wording types and shapes for messages.
 */
#include "core/neural/NeuralSession.h"

#include <cstring>
#include <stdexcept>

namespace quillo::neural
{
size_t FloatTensor::elementCount() const
{
    // An empty shape counts as one element; a zero or negative dimension makes the whole count 0.
    size_t count = 1;
    for (const auto dimension : shape)
        count *= dimension > 0 ? (size_t) dimension : 0;
    return count;
}

void copyOutput (const void* data, size_t count, int elementType, const FloatTensor& out, size_t index)
{
    // Both checks come before the copy, so a mismatch leaves the buffer unwritten. Shape
    // [1,40,512] demands exactly 20480 floats.
    if (elementType != elementFloat32 || count != out.elementCount())
        throw std::runtime_error ("output[" + std::to_string (index) + "] size mismatch for '" + out.name + "': expected "
                                  + std::to_string (out.elementCount()) + " float32 values, got " + std::to_string (count) + " "
                                  + elementTypeName (elementType) + " values");
    std::memcpy (out.data, data, count * sizeof (float));
}

std::string elementTypeName (int elementType)
{
    if (elementType == elementFloat32)
        return "float32";
    if (elementType == elementInt64)
        return "int64";
    return "type(" + std::to_string (elementType) + ")";
}

std::string shapeText (const std::vector<int64_t>& shape)
{
    // An empty shape gives "[]", and an open dimension shows as -1.
    std::string text = "[";
    for (size_t i = 0; i < shape.size(); ++i)
    {
        if (i > 0)
            text += ',';
        text += std::to_string (shape[i]);
    }
    return text + "]";
}
} // namespace quillo::neural
