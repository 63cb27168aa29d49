"use strict";

// The property inspector of the plug-in's keys that need a choice: the Stream Deck
// software shows this page beside a selected key and calls connectElgatoStreamDeckSocket,
// its fixed entry point, with the port of its loopback WebSocket and the key's action and
// settings. The page registers there, offers what the plug-in sends it ("cameras",
// "apps", "languages") and sends the user's choice to the plug-in, which stores it as the
// key's settings and titles the key.

// The keys by the end of their action identifier.
const kinds = {
    // A camera by its name, as the application lists it.
    camera: {
        label: "Camera",
        list: "cameras",
        setting: "sourceName",
        message: "videoSource",
        options: cameras => cameras.map(name => ({ value: name, label: name })),
        value: text => text,
    },
    // A running application, by its bundle identifier.
    "toggle-app-audio": {
        label: "Application",
        list: "apps",
        note: "Applications appear here while Vantle Kestrune runs.",
        setting: "bundleId",
        message: "bundleIdentifier",
        options: apps => apps.map(app => ({ value: app.bundleId, label: app.name })),
        value: text => text,
    },
    // A drawing tool by its 1-based place in the drawing app's tool bar.
    "select-tool": {
        label: "Tool",
        note: "The tool's place in the drawing app's tool bar, from 1.",
        setting: "number",
        message: "draftoraSelectTool",
        value: text => wholeNumber(text),
    },
    // A live-title language by its 1-based place in the drawing app's list.
    "select-language": {
        label: "Language",
        list: "languages",
        setting: "number",
        message: "draftoraSelectLanguage",
        options: languages => languages.map((name, index) => ({ value: String(index + 1), label: name })),
        value: text => wholeNumber(text),
    },
};

// A whole number of 1 or more, else nothing.
function wholeNumber(text) {
    if (!/^[0-9]+$/.test(text.trim())) return undefined;
    const number = Number(text.trim());
    return Number.isSafeInteger(number) && number >= 1 ? number : undefined;
}

let socket = null;
let inspectorUUID = "";
let actionUUID = "";
let settings = {};
let kind = null;
let field = null;

// The control of the key's kind: a list to pick from, or a number field for the tool.
function buildControl() {
    document.getElementById("label").textContent = kind.label;
    field = document.createElement(kind.list ? "select" : "input");
    field.id = "choice";
    if (!kind.list) {
        field.type = "number";
        field.min = "1";
        field.step = "1";
    }
    field.addEventListener("change", sendChoice);
    document.getElementById("control").replaceChildren(field);
    const note = document.getElementById("note");
    note.textContent = kind.note || "";
    note.hidden = !kind.note;
}

// The settings message for the control's current value, or nothing for no valid choice.
function choiceMessage() {
    const value = kind.value(field.value);
    if (value === undefined || value === "") return null;
    return { [kind.message]: value };
}

function sendChoice() {
    const payload = choiceMessage();
    if (!payload || !socket || socket.readyState !== WebSocket.OPEN) return;
    socket.send(JSON.stringify({ action: actionUUID, event: "sendToPlugin", context: inspectorUUID, payload }));
    settings[kind.setting] = payload[kind.message];
}

// Refills the list, keeping the key's present choice selected (also one the list no longer
// holds, so that opening the inspector does not change the key).
function showOptions(entries) {
    const current = settings[kind.setting] === undefined ? "" : String(settings[kind.setting]);
    const options = kind.options(Array.isArray(entries) ? entries : []);
    field.replaceChildren();
    if (!options.some(option => option.value === current)) {
        const placeholder = document.createElement("option");
        placeholder.value = current;
        placeholder.textContent = current === "" ? "Choose..." : current;
        placeholder.disabled = current === "";
        field.append(placeholder);
    }
    for (const { value, label } of options) {
        const option = document.createElement("option");
        option.value = value;
        option.textContent = label;
        field.append(option);
    }
    field.value = current;
}

function received(message) {
    if (!kind || message.event !== "sendToPropertyInspector" || !message.payload) return;
    if (kind.list && kind.list in message.payload) showOptions(message.payload[kind.list]);
}

// Called by the Stream Deck software once the page is loaded.
function connectElgatoStreamDeckSocket(port, uuid, registerEvent, info, actionInfo) {
    inspectorUUID = uuid;
    try {
        const action = JSON.parse(actionInfo);
        actionUUID = action.action || "";
        settings = (action.payload && action.payload.settings) || {};
    } catch (error) {
        settings = {};
    }
    kind = kinds[actionUUID.split(".").pop()] || null;
    if (!kind) return;   // a key without a choice: nothing to offer
    buildControl();
    if (kind.list) showOptions([]);
    else if (settings[kind.setting] !== undefined) field.value = String(settings[kind.setting]);
    // The software listens on the loopback interface only.
    socket = new WebSocket("ws://127.0.0.1:" + port);
    socket.onopen = () => socket.send(JSON.stringify({ event: registerEvent, uuid }));
    socket.onmessage = event => {
        try {
            received(JSON.parse(event.data));
        } catch (error) {
            // A message that does not parse changes nothing.
        }
    };
}
