"""Writes small models that meet (or break on purpose) the neural models' tensor
contracts, for the tests. Usage: attention_models.py [FAMILY:]KIND PATH

Families: attention (the default), chord_improv, drum_kit_rnn, and trio, whose
KIND is ROLE/VARIANT with ROLE one of the eight trio file names without
".onnx". Logits are MatMul plus bias with margins of about 50, so one class
wins at any temperature; every state output is its input plus 1."""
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


def finish(nodes, name, inputs, outputs, inits):
    graph = helper.make_graph(nodes, name, inputs, outputs, initializer=inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 17)], producer_name="quillo-tests")
    model.ir_version = 8
    return model


def value(name, shape):
    return helper.make_tensor_value_info(name, TensorProto.FLOAT, shape)


STEPPED = {
    # family: input width, classes, states, the winning class of silence
    "chord_improv": (75, 38, [("h0_%d" % i if k == "h" else "c0_%d" % i, "%s_%d" % (k, i), [1, 1, 256])
                              for i in range(3) for k in ("h", "c")], 0),
    "drum_kit_rnn": (518, 512, [("h0_%d" % i if k == "h" else "c0_%d" % i, "%s_%d" % (k, i), [1, 1, 256])
                                for i in range(3) for k in ("h", "c")]
                     + [("prev_attn", "prev_attn_out", [1, 256]), ("attn_states", "attn_states_out", [1, 32, 256])], 0),
}


def build_stepped(family, kind):
    width, classes, states, silence = STEPPED[family]
    w = np.zeros((width, classes), dtype=np.float32)
    b = np.zeros(classes, dtype=np.float32)
    if kind == "silent":
        b[silence] = 50.0
    elif kind == "peaked":
        if family == "chord_improv":
            # After the one-hot of event e (slot 37 + e) the next pitch up wins; from 0 or 1 event 2.
            for e in range(38):
                w[37 + e, e + 1 if 2 <= e < 37 else 2] = 100.0
        else:
            # After hit set i (slot i) hit set i + 1 wins; from 0 the kick alone.
            for i in range(512):
                w[i, (i + 1) % 512 or 1] = 100.0
        b[silence] = 50.0
    inits = [numpy_helper.from_array(w, "W"), numpy_helper.from_array(b, "B"),
             numpy_helper.from_array(np.ones(1, dtype=np.float32), "one")]
    nodes = [helper.make_node("MatMul", ["input_encoded", "W"], ["scores"])]
    if kind == "state":
        # logits[0] = mean of h0_0: how many steps ran since the last reset.
        ws = np.zeros((256, classes), dtype=np.float32)
        ws[:, 0] = 1.0 / 256.0
        inits += [numpy_helper.from_array(ws, "Ws"), numpy_helper.from_array(np.array([1, 256], dtype=np.int64), "flat")]
        nodes += [helper.make_node("Reshape", ["h0_0", "flat"], ["h_flat"]),
                  helper.make_node("MatMul", ["h_flat", "Ws"], ["state_scores"]),
                  helper.make_node("Add", ["scores", "state_scores"], ["scores_s"]),
                  helper.make_node("Add", ["scores_s", "B"], ["logits"])]
    else:
        nodes.append(helper.make_node("Add", ["scores", "B"], ["logits"]))
    inputs = [value("input_encoded", [1, width])]
    outputs = [value("logits", [1, classes])]
    for name, out, shape in states:
        if kind == "attention40" and name == "attn_states":
            shape = [1, 40, 256]
        inputs.append(value(name, shape))
        outputs.append(value(out, shape))
        nodes.append(helper.make_node("Add", [name, "one"], [out]))
    if kind == "extra_input":
        inputs.append(value("unused", [1, 1]))
    return finish(nodes, family + "_" + kind, inputs, outputs, inits)


TRIO_DEPTH = [90, 90, 512]


def build_trio(role, kind):
    one = numpy_helper.from_array(np.ones(1, dtype=np.float32), "one")
    if role == "encoder_trio":
        # mu = the mean row of the features times a small weight.
        seq_shape = ["steps", 692] if kind == "dynamic" else [64, 692]
        w = np.full((692, 256), 0.01, dtype=np.float32)
        inits = [numpy_helper.from_array(w, "W")]
        nodes = [helper.make_node("ReduceMean", ["seq"], ["mean"], axes=[0], keepdims=1),
                 helper.make_node("MatMul", ["mean", "W"], ["mu"])]
        return finish(nodes, "encoder", [value("seq", seq_shape)], [value("mu", [1, 256])], inits)
    if role == "conductor_trio":
        # Row b of emb is z + b.
        bars = np.repeat(np.arange(4, dtype=np.float32)[:, None], 256, axis=1)
        inits = [numpy_helper.from_array(bars, "bars")]
        nodes = [helper.make_node("Add", ["z", "bars"], ["emb"])]
        outputs = [value("emb", [4, 256])]
        if kind == "two_outputs":
            nodes.append(helper.make_node("Identity", ["z"], ["extra"]))
            outputs.append(value("extra", [1, 256]))
        return finish(nodes, "conductor", [value("z", [1, 256])], outputs, inits)
    track = int(role[-1])
    depth = TRIO_DEPTH[track]
    if role.startswith("core_init"):
        inits = [numpy_helper.from_array(np.array([1, 1, 256], dtype=np.int64), "shape"), one]
        nodes = [helper.make_node("Reshape", ["emb", "shape"], ["state"])]
        outputs = []
        for name in ("c0", "h0", "c1", "h1"):
            nodes.append(helper.make_node("Mul", ["state", "one"], [name]))
            outputs.append(value(name, [1, 1, 256]))
        return finish(nodes, role, [value("emb", [1, 256])], outputs, inits)
    # core_step: after token k the token k + 1 wins (2 after the last); from nothing token 2
    # (melody, bass) or the kick (drums); "silent" answers "no event" always.
    classes = 511 if kind == "short_logits" else depth
    w = np.zeros((depth, classes), dtype=np.float32)
    b = np.zeros(classes, dtype=np.float32)
    first = 1 if track == 2 else 2
    if kind == "silent":
        b[0] = 50.0
    else:
        for k in range(depth):
            w[k, k + 1 if k + 1 < classes else first] = 100.0
        b[first] = 50.0
    inits = [numpy_helper.from_array(w, "W"), numpy_helper.from_array(b, "B"), one]
    nodes = [helper.make_node("MatMul", ["prev_onehot", "W"], ["scores"]),
             helper.make_node("Add", ["scores", "B"], ["logits"])]
    inputs = [value("prev_onehot", [1, depth]), value("emb", [1, 256])]
    outputs = [value("logits", [1, classes])]
    for name in ("c0", "h0", "c1", "h1"):
        inputs.append(value(name, [1, 1, 256]))
        outputs.append(value(name + "_out", [1, 1, 256]))
        nodes.append(helper.make_node("Add", [name, "one"], [name + "_out"]))
    return finish(nodes, role, inputs, outputs, inits)


def main():
    kind, path = sys.argv[1], sys.argv[2]
    family, _, rest = kind.partition(":")
    if not rest:
        model = build(kind)
    elif family == "trio":
        role, _, variant = rest.partition("/")
        model = build_trio(role, variant)
    else:
        model = build_stepped(family, rest)
    onnx.checker.check_model(model)
    onnx.save(model, path)


if __name__ == "__main__":
    main()
