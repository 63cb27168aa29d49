// Runs the plug-in's property-inspector script as the Stream Deck software would show it,
// on a stand-in page and WebSocket that record what it does:
//   node InspectorPageHarness.js SCRIPT ACTION SETTINGS OFFERED CHOSEN
// SETTINGS is the key's settings (JSON), OFFERED what the plug-in sends the page (JSON, or
// null), CHOSEN the value the user picks or types. Prints one JSON object: the socket's
// address, the control's label, kind, options and selected value before the choice, and
// every message the page sent.
"use strict";
const fs = require("fs");
const vm = require("vm");

const [script, action, settings, offered, chosen] = process.argv.slice(2);

function element(tag) {
    return {
        tag, id: "", type: "", children: [], textContent: "", hidden: false, value: "", listeners: {},
        append(child) { this.children.push(child); },
        replaceChildren(...children) {
            this.children = children;
            if (this.tag === "select" && !children.length) this.value = "";
        },
        addEventListener(event, listener) { this.listeners[event] = listener; },
    };
}
const page = { label: element("label"), control: element("span"), note: element("p") };
let socket = null;
const sent = [];
class FakeSocket {
    constructor(url) { this.url = url; this.readyState = FakeSocket.OPEN; socket = this; }
    send(text) { sent.push(JSON.parse(text)); }
}
FakeSocket.OPEN = 1;

const context = vm.createContext({ document: { getElementById: id => page[id], createElement: element }, WebSocket: FakeSocket });
vm.runInContext(fs.readFileSync(script, "utf8"), context, { filename: script });
vm.runInContext("connectElgatoStreamDeckSocket", context)(
    28196, "PI", "registerPropertyInspector", "{}",
    JSON.stringify({ action, context: "K", device: "D1", payload: { settings: JSON.parse(settings) } }));

const result = { url: socket ? socket.url : null, label: page.label.textContent, sent };
if (socket) {
    socket.onopen();
    const payload = JSON.parse(offered);
    if (payload) socket.onmessage({ data: JSON.stringify({ event: "sendToPropertyInspector", context: "K", payload }) });
    const field = page.control.children[0];
    result.control = field.tag;
    result.options = field.children.map(option => option.textContent);
    result.selected = field.value;
    field.value = chosen;
    field.listeners.change();
}
process.stdout.write(JSON.stringify(result));
