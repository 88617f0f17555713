// The journey planner's page: two search boxes with suggestions, the journeys as itineraries
// and, where the server knows the stations' positions, a map. Every name reaches the page as
// text (textContent), never as markup.
"use strict";

const colours = ["#d62728", "#1f77b4", "#2ca02c", "#9467bd", "#ff7f0e", "#17becf", "#8c564b"];
const names = new Map();  // station id -> name
const places = new Map(); // station id -> [lat, lon]
let busNames = [];        // bus index -> name
let routePairs = [];      // {bus, stations} in riding order
let map = null;
let journeyLayer = null;
let plain = true;

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

async function getJson(path) {
  const response = await fetch(path, { headers: { Accept: "application/json" } });
  const body = await response.json();
  return { status: response.status, body };
}

// ---- The search boxes ----------------------------------------------------------------------
function suggestBox(input, list) {
  let items = [];
  let active = -1;
  let asked = 0;

  function close() {
    list.hidden = true;
    input.setAttribute("aria-expanded", "false");
    active = -1;
  }
  function choose(index) {
    if (index < 0 || index >= items.length) return;
    input.value = items[index].name;
    input.dataset.station = String(items[index].id);
    close();
  }
  function mark() {
    Array.from(list.children).forEach((li, i) => {
      li.setAttribute("aria-selected", i === active ? "true" : "false");
    });
  }
  async function suggest() {
    delete input.dataset.station;
    const text = input.value;
    const mine = ++asked;
    if (text.trim() === "") { close(); return; }
    const { status, body } = await getJson("/api/v1/stations?limit=8&q=" + encodeURIComponent(text));
    if (mine !== asked || status !== 200) return;
    items = body.stations;
    list.replaceChildren();
    items.forEach((station, i) => {
      const li = element("li", station.name);
      li.setAttribute("role", "option");
      li.addEventListener("mousedown", (event) => { event.preventDefault(); choose(i); });
      list.appendChild(li);
    });
    active = items.length > 0 ? 0 : -1;
    mark();
    list.hidden = items.length === 0;
    input.setAttribute("aria-expanded", list.hidden ? "false" : "true");
  }
  input.addEventListener("input", suggest);
  input.addEventListener("blur", close);
  input.addEventListener("keydown", (event) => {
    if (list.hidden) return;
    if (event.key === "ArrowDown") {
      active = Math.min(active + 1, items.length - 1);
      mark();
      event.preventDefault();
    } else if (event.key === "ArrowUp") {
      active = Math.max(active - 1, 0);
      mark();
      event.preventDefault();
    } else if (event.key === "Enter") {
      choose(active);
      event.preventDefault();
    } else if (event.key === "Escape") {
      close();
    }
  });
}

function typedStation(input) {
  return input.dataset.station !== undefined ? input.dataset.station : input.value.trim();
}

function setStation(input, id) {
  input.value = names.get(id) || String(id);
  input.dataset.station = String(id);
}

// ---- The journeys --------------------------------------------------------------------------
function rideText(ride, first) {
  const buses = ride.buses.join(" / ");
  const stops = ride.stops === 1 ? "1 stop" : ride.stops + " stops";
  const from = names.get(ride.from) || String(ride.from);
  const to = names.get(ride.to) || String(ride.to);
  return (first ? "Board " + buses + " at " + from : "Change at " + from + " to " + buses) +
         ", ride " + stops + " to " + to;
}

// The stations a ride passes: the stretch of a pair of one of its buses from where it is
// boarded to where it is left, or the two ends alone when no pair is known.
function rideStations(ride) {
  let nearest = [ride.from, ride.to];
  for (const pair of routePairs) {
    if (!ride.buses.includes(busNames[pair.bus])) continue;
    const start = pair.stations.indexOf(ride.from);
    if (start < 0) continue;
    const end = pair.stations.indexOf(ride.to, start + 1);
    if (end < 0) continue;
    const stretch = pair.stations.slice(start, end + 1);
    if (end - start === ride.stops) return stretch;
    if (nearest.length === 2) nearest = stretch;
  }
  return nearest;
}

function drawJourney(journey, index) {
  document.querySelectorAll(".journey").forEach((node, i) => {
    node.classList.toggle("chosen", i === index);
  });
  if (map === null) return;
  journeyLayer.clearLayers();
  const bounds = [];
  journey.rides.forEach((ride, r) => {
    const line = rideStations(ride).map((id) => places.get(id)).filter((p) => p);
    if (line.length < 2) return;
    const a = line[0];
    const b = line[line.length - 1];
    L.polyline(line, { color: colours[r % colours.length], weight: 6, opacity: 0.9,
                         className: "journey-ride" }).addTo(journeyLayer);
    bounds.push(...line);
  });
  if (bounds.length > 0) map.fitBounds(bounds, { padding: [40, 40], maxZoom: plain ? 18 : 16 });
}

function showJourneys(document_) {
  const holder = document.getElementById("journeys");
  holder.replaceChildren();
  const journeys = document_.journeys || [];
  if (!document_.connected) {
    holder.appendChild(element("p", "These stations are not connected."));
    return;
  }
  if (document_.from.id === document_.to.id) {
    holder.appendChild(element("p", "You are there already."));
    return;
  }
  journeys.forEach((journey, index) => {
    const box = element("article", undefined, "journey");
    const rides = journey.rides.length === 1 ? "1 ride" : journey.rides.length + " rides";
    const stops = journey.stops === 1 ? "1 stop" : journey.stops + " stops";
    box.appendChild(element("h2", rides + ", " + stops));
    const list = element("ol");
    journey.rides.forEach((ride, r) => {
      const item = element("li");
      const swatch = element("span", undefined, "swatch");
      swatch.style.background = colours[r % colours.length];
      item.appendChild(swatch);
      item.appendChild(document.createTextNode(rideText(ride, r === 0)));
      list.appendChild(item);
    });
    box.appendChild(list);
    box.addEventListener("click", () => drawJourney(journey, index));
    holder.appendChild(box);
  });
  if (journeys.length > 0) drawJourney(journeys[0], 0);
}

async function ask(event) {
  event.preventDefault();
  const from = document.getElementById("from");
  const to = document.getElementById("to");
  const message = document.getElementById("message");
  message.textContent = "";
  if (typedStation(from) === "" || typedStation(to) === "") {
    message.textContent = "Type two stations.";
    return;
  }
  const query = "from=" + encodeURIComponent(typedStation(from)) + "&to=" +
                encodeURIComponent(typedStation(to));
  const { status, body } = await getJson("/api/v1/route?" + query);
  if (status !== 200) {
    document.getElementById("journeys").replaceChildren();
    let text = body.error ? body.error.message : "The server gave no answer.";
    if (body.suggestions && body.suggestions.length > 0)
      text += ". Did you mean: " + body.suggestions.map((s) => s.name).join(", ") + "?";
    message.textContent = text;
    return;
  }
  showJourneys(body);
}

// ---- The map -------------------------------------------------------------------------------
function fillNextBox(id) {
  const from = document.getElementById("from");
  const to = document.getElementById("to");
  if (from.value.trim() === "") setStation(from, id);
  else if (to.value.trim() === "") setStation(to, id);
  else setStation(to, id);
}

function drawMap(network, tiles) {
  const holder = document.getElementById("map");
  holder.hidden = false;
  plain = !tiles;
  let meanLat = 0;
  network.stations.forEach((s) => { if (s.lat !== undefined) meanLat += s.lat; });
  meanLat /= Math.max(1, places.size);
  const squeeze = Math.cos(meanLat * Math.PI / 180);
  // Without tiles the map is a plain projection: longitude narrowed by the latitude's cosine.
  const at = (s) => (plain ? [s.lat, s.lon * squeeze] : [s.lat, s.lon]);
  network.stations.forEach((s) => { if (s.lat !== undefined) places.set(s.id, at(s)); });
  map = L.map(holder, plain ? { crs: L.CRS.Simple, zoomSnap: 0.25, minZoom: -5, maxZoom: 22 }
                            : { preferCanvas: false });
  if (tiles) L.tileLayer(tiles, { maxZoom: 19 }).addTo(map);
  const canvas = L.canvas({ padding: 0.5 });
  const seen = new Set();
  network.hops.forEach((hop) => {
    const key = Math.min(hop.from, hop.to) + " " + Math.max(hop.from, hop.to);
    const a = places.get(hop.from);
    const b = places.get(hop.to);
    if (seen.has(key) || !a || !b) return;
    seen.add(key);
    L.polyline([a, b], { renderer: canvas, color: "#8f99a6", weight: 2, interactive: false })
      .addTo(map);
  });
  const bounds = [];
  network.stations.forEach((s) => {
    const p = places.get(s.id);
    if (!p) return;
    bounds.push(p);
    const marker = L.circleMarker(p, { renderer: canvas, radius: 4, color: "#1d4f91",
                                       weight: 1, fillColor: "#fff", fillOpacity: 1 });
    const tip = document.createElement("span");
    tip.textContent = s.name;
    marker.bindTooltip(tip);
    marker.on("click", () => fillNextBox(s.id));
    marker.addTo(map);
  });
  journeyLayer = L.layerGroup().addTo(map);
  if (bounds.length > 0) map.fitBounds(bounds);
  else map.setView([0, 0], 1);
}

async function start() {
  suggestBox(document.getElementById("from"), document.getElementById("from-list"));
  suggestBox(document.getElementById("to"), document.getElementById("to-list"));
  document.getElementById("ask").addEventListener("submit", ask);
  document.getElementById("swap").addEventListener("click", () => {
    const from = document.getElementById("from");
    const to = document.getElementById("to");
    const value = from.value;
    const station = from.dataset.station;
    from.value = to.value;
    if (to.dataset.station !== undefined) from.dataset.station = to.dataset.station;
    else delete from.dataset.station;
    to.value = value;
    if (station !== undefined) to.dataset.station = station;
    else delete to.dataset.station;
  });
  const [config, network, buses] = await Promise.all(
    [getJson("/config.json"), getJson("/api/v1/network"), getJson("/api/v1/buses")]);
  network.body.stations.forEach((s) => names.set(s.id, s.name));
  busNames = buses.body.buses.map((bus) => bus.name);
  routePairs = network.body.route_pairs;
  if (config.body.positions) drawMap(network.body, config.body.tiles);
  document.body.dataset.ready = "true";
}

start();
