-- wrk script of bench/serve_bench.sh: random route questions between station ids 0 to
-- BENCH_STATIONS - 1, a seeded sequence per wrk thread.
local threads = {}
local next_id = 0

function setup(thread)
  thread:set("id", next_id)
  next_id = next_id + 1
  table.insert(threads, thread)
end

function init(args)
  stations = tonumber(os.getenv("BENCH_STATIONS"))
  math.randomseed(2024 + id)
end

function request()
  local a = math.random(0, stations - 1)
  local b = math.random(0, stations - 1)
  return wrk.format("GET", "/api/v1/route?from=" .. a .. "&to=" .. b)
end
