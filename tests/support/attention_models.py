"""Writes small models that meet (or break on purpose) the attention melody
model's tensor contract, for the tests. Usage: attention_models.py KIND PATH

Logits are MatMul plus bias with margins of about 50, so one class wins at any
temperature; every state output is its input plus 1."""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

STATE = [("h0_0", "h_0", [1, 1, 512]), ("c0_0", "c_0", [1, 1, 512]), ("h0_1", "h_1", [1, 1, 512]),
         ("c0_1", "c_1", [1, 1, 512]), ("prev_attn", "prev_attn_out", [1, 512]),
         ("attn_states", "attn_states_out", [1, 40, 512])]


def weights(kind, classes):
    w = np.zeros((74, classes), dtype=np.float32)
    b = np.zeros(classes, dtype=np.float32)
    if kind == "silent":
        b[36] = 50.0  # "no event" wins always
    elif kind != "state":
        # The sounding note's one-hot slot points at the next pitch up; silence at pitch 48.
        for slot in range(36):
            w[slot, (slot + 1) % 36] = 100.0
        b[0] = 50.0
    return w, b


def build(kind):
    classes = 39 if kind == "short_logits" else 40
    first_name = "input" if kind == "renamed" else "input_encoded"
    first_shape = ["batch", 74] if kind == "dynamic" else [1, 74]
    first_type = TensorProto.INT64 if kind == "int64" else TensorProto.FLOAT

    w, b = weights(kind, classes)
    inits = [numpy_helper.from_array(w, "W"), numpy_helper.from_array(b, "B"),
             numpy_helper.from_array(np.ones(1, dtype=np.float32), "one")]
    nodes = []
    source = first_name
    if kind == "int64":
        nodes.append(helper.make_node("Cast", [first_name], ["encoded_f"], to=TensorProto.FLOAT))
        source = "encoded_f"
    nodes.append(helper.make_node("MatMul", [source, "W"], ["scores"]))
    if kind == "state":
        # logits[0] = mean of h0_0: how many steps ran since the last reset.
        ws = np.zeros((512, classes), dtype=np.float32)
        ws[:, 0] = 1.0 / 512.0
        inits += [numpy_helper.from_array(ws, "Ws"), numpy_helper.from_array(np.array([1, 512], dtype=np.int64), "flat")]
        nodes += [helper.make_node("Reshape", ["h0_0", "flat"], ["h_flat"]),
                  helper.make_node("MatMul", ["h_flat", "Ws"], ["state_scores"]),
                  helper.make_node("Add", ["scores", "state_scores"], ["scores_s"])]
        nodes.append(helper.make_node("Add", ["scores_s", "B"], ["logits"]))
    else:
        nodes.append(helper.make_node("Add", ["scores", "B"], ["logits"]))

    inputs = [helper.make_tensor_value_info(first_name, first_type, first_shape)]
    outputs = [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, 40])]
    for name, out, shape in STATE:
        inputs.append(helper.make_tensor_value_info(name, TensorProto.FLOAT, shape))
        outputs.append(helper.make_tensor_value_info(out, TensorProto.FLOAT, shape))
        nodes.append(helper.make_node("Add", [name, "one"], [out]))
    if kind == "extra_input":
        inputs.append(helper.make_tensor_value_info("unused", TensorProto.FLOAT, [1, 1]))

    graph = helper.make_graph(nodes, "attention_" + kind, inputs, outputs, initializer=inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 17)], producer_name="quillo-tests")
    model.ir_version = 8
    return model


def main():
    kind, path = sys.argv[1], sys.argv[2]
    model = build(kind)
    onnx.checker.check_model(model)
    onnx.save(model, path)


if __name__ == "__main__":
    main()
