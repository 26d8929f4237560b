-- Plays the Swingloom bundle in a headless Ardour session: a MIDI track with Swingloom in front of
-- ACE Reasonable Synth, 4 bars of the default groove from the start at 120 bpm and 48 kHz, with
-- the test's MIDI log between them and its audio capture after the synth. Run by run-playback.sh
-- through Ardour's Lua session tool, which sets:
--   SWINGLOOM_DAW_DIR          this folder (for analysis.lua)
--   SWINGLOOM_DAW_OUT          folder for the session and the results
--   SWINGLOOM_DAW_BLOCK_SIZE   the dummy backend's block size
--   SWINGLOOM_DAW_STEP         optional: "save" only builds the session and saves it
--   SWINGLOOM_DAW_SWING        optional: a swing amount (0..1). The session a "save" step left is
--                              then given a Swingloom state with that swing in its file and opened,
--                              so that Ardour hands the saved state to a new instance, as when a
--                              project is reopened, and is played.
-- Checks what reached the synth and what it played (analysis.lua). With SWINGLOOM_DAW_KEEP set it
-- also writes them for a closer look: midi.txt (one event per line: absolute sample, status,
-- data 1, data 2) and audio.f32 (the synth's left channel from sample 0, 32-bit floats).
-- Exit status: 0 played right, 1 Swingloom played wrong, 3 Ardour itself failed, 4 the notes were
-- right but the audio held onsets away from any step (analysis.lua).

local here = os.getenv ("SWINGLOOM_DAW_DIR")
local out = os.getenv ("SWINGLOOM_DAW_OUT")
local blockSize = tonumber (os.getenv ("SWINGLOOM_DAW_BLOCK_SIZE"))
local swing = tonumber (os.getenv ("SWINGLOOM_DAW_SWING") or "")
local step = os.getenv ("SWINGLOOM_DAW_STEP") or ""
local rate = 48000
local rollSamples = 4 * 4 * rate / 2 + rate / 4   -- 4 bars at 120 bpm and the next quarter second
local wallSeconds = 40

local DawFailure = {}

local function dawFailure (what)
	error ({ [DawFailure] = what })
end

local function waitFor (condition, what)
	local limit = os.time () + wallSeconds
	while not condition () do
		if os.time () > limit then dawFailure (what) end
		ARDOUR.LuaAPI.usleep (10000)
	end
end

local function base64 (bytes)
	local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
	local out = {}
	for i = 1, #bytes, 3 do
		local a, b, c = bytes:byte (i, i + 2)
		local n = (a << 16) | ((b or 0) << 8) | (c or 0)
		for k = 0, 3 do
			if k <= 1 or (k == 2 and b) or (k == 3 and c) then
				local index = (n >> (18 - 6 * k)) & 63
				out[#out + 1] = alphabet:sub (index + 1, index + 1)
			else
				out[#out + 1] = "="
			end
		end
	end
	return table.concat (out)
end

-- The chunk Ardour keeps a VST3 plug-in's state in: a .vstpreset image whose component state is
-- the plug-in's own state (Swingloom's: "VC2!", the text's length, the XML text and a zero byte).
local function vst3StateChunk (classId, stateXml)
	local component = "VC2!" .. string.pack ("<i4", #stateXml) .. stateXml .. "\0"
	local header = 48
	return "VST3" .. string.pack ("<i4", 1) .. classId .. string.pack ("<i8", header + #component)
	       .. component
	       .. "List" .. string.pack ("<i4", 1) .. "Comp" .. string.pack ("<i8<i8", header, #component)
end

-- Rewrites the saved session so that Swingloom's processor holds a state with the given swing.
local function giveSwingloomSwing (sessionFile, amount)
	local file = assert (io.open (sessionFile, "r"))
	local text = file:read ("a")
	file:close ()

	local processorStart, processorHead = text:find ('<Processor [^>]-name="Swingloom"[^>]-type="vst3"[^>]->')
	if not processorStart then dawFailure ("the saved session holds no Swingloom processor") end
	local classId = text:sub (processorStart, processorHead):match ('unique%-id="(%x+)"')
	local chunkStart, chunkEnd = text:find ("<chunk>[^<]*</chunk>", processorHead)
	if not classId or #classId ~= 32 or not chunkStart then dawFailure ("the saved session holds no Swingloom state chunk") end

	local state = string.format ('<?xml version="1.0" encoding="UTF-8"?>\n\n<PulseWeaverState swingAmount="%s"/>\n', amount)
	text = text:sub (1, chunkStart - 1) .. "<chunk>" .. base64 (vst3StateChunk (classId, state)) .. "</chunk>" .. text:sub (chunkEnd + 1)

	file = assert (io.open (sessionFile, "w"))
	file:write (text)
	file:close ()
end

-- Sets up the dummy backend and creates or loads the session; closing a session stops the engine,
-- so this comes before either.
local function openSession (open, what)
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	if not backend then dawFailure ("the dummy backend is missing") end
	backend:set_device_name ("Silence")
	backend:set_sample_rate (rate)
	backend:set_buffer_size (blockSize)
	backend = nil

	if not open () then dawFailure ("could not " .. what) end

	-- Adding a track at once sometimes meets Ardour still registering the session's own ports.
	ARDOUR.LuaAPI.usleep (500000)

	if Session:get_block_size () ~= blockSize then
		dawFailure ("the engine runs " .. Session:get_block_size () .. "-sample blocks, not " .. blockSize)
	end
	if Session:nominal_sample_rate () ~= rate or Session:sample_rate () ~= rate then
		dawFailure ("the engine does not run at " .. rate .. " Hz")
	end
end

-- Builds the session with its track and plug-ins; returns the MIDI log's and the audio capture's
-- shared memory.
local function build ()
	openSession (function () return create_session (out .. "/session", "swingloom", rate) end, "create a session")

	local track, swingloomId = dofile (here .. "/track.lua") (dawFailure)

	local function insert (id, kind, index)
		local proc = ARDOUR.LuaAPI.new_plugin (Session, id, kind, "")
		if proc:isnil () then dawFailure ("could not create the plug-in " .. id) end
		if track:add_processor_by_index (proc, index, nil, true) ~= 0 then
			dawFailure ("could not insert the plug-in " .. id)
		end
		return proc:to_insert ():plugin (0)
	end

	-- Swingloom and the MIDI log go in front of the synth, the audio capture after it.
	insert (swingloomId, ARDOUR.PluginType.VST3, 0)
	local midiLog = insert ("Swingloom Test MIDI Log", ARDOUR.PluginType.Lua, 1):to_luaproc ():shmem ()
	local capture = insert ("Swingloom Test Audio Capture", ARDOUR.PluginType.Lua, 3):to_luaproc ():shmem ()
	return midiLog, capture
end

-- Opens the session a "save" step left, after giving Swingloom's state in its file the swing, and
-- finds the plug-ins as build placed them.
local function reopen ()
	giveSwingloomSwing (out .. "/session/swingloom.ardour", swing)
	openSession (function () return load_session (out .. "/session", "swingloom") end, "reopen the saved session")

	local track
	for route in Session:get_routes ():iter () do
		if route:name ():find ("^Groove") then track = route end
	end
	if not track then dawFailure ("the reopened session has no Groove track") end

	local function plugin (index, name)
		local proc = track:nth_plugin (index)
		if proc:isnil () or proc:name () ~= name then dawFailure ("the reopened track has no " .. name .. " at " .. index) end
		return proc:to_insert ():plugin (0)
	end

	plugin (0, "Swingloom")
	return plugin (1, "Swingloom Test MIDI Log"):to_luaproc ():shmem (),
	       plugin (3, "Swingloom Test Audio Capture"):to_luaproc ():shmem ()
end

-- The "save" step: builds the session and saves it for a later reopen.
local function save ()
	build ()
	if Session:save_state ("", false, false, false, false, false) ~= 0 then dawFailure ("could not save the session") end
	return {}, {}, 0
end

-- Builds (or, with a swing, reopens) the session, rolls, and returns the MIDI log and the captured
-- audio as plain Lua values, holding no session object afterwards.
local function play ()
	if step == "save" then return save () end

	local midiLog, capture
	if swing then
		midiLog, capture = reopen ()
	else
		midiLog, capture = build ()
	end

	-- Roll from the start in real time; the dummy backend keeps the clock. Ardour's own export
	-- crashes now and then, so the audio is captured while it plays.
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function () return Session:transport_sample () == 0 and not Session:transport_rolling () end,
	         "the transport did not go to the start")
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function () return Session:transport_sample () >= rollSamples end, "the transport did not roll")
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	waitFor (function () return not Session:transport_rolling () end, "the transport did not stop")

	local events = {}
	local count = midiLog:atomic_get_int (0)
	local log = midiLog:to_int (1):array ()
	for i = 0, count - 1 do
		local base = i * 5
		events[#events + 1] = { sample = log[base + 1] + log[base + 2], status = log[base + 3],
		                        data1 = log[base + 4], data2 = log[base + 5] }
	end

	local audioLength = capture:atomic_get_int (0)
	local captured = capture:to_float (1):array ()
	local audio = {}
	for i = 1, audioLength do
		audio[i] = captured[i]
	end

	return events, audio, audioLength
end

local function writeResults (events, audio, audioLength)
	local midiFile = assert (io.open (out .. "/midi.txt", "w"))
	for _, e in ipairs (events) do
		midiFile:write (string.format ("%d %d %d %d\n", e.sample, e.status, e.data1, e.data2))
	end
	midiFile:close ()

	local audioFile = assert (io.open (out .. "/audio.f32", "wb"))
	for first = 1, audioLength, 4096 do
		local chunk = {}
		for i = first, math.min (audioLength, first + 4095) do
			chunk[#chunk + 1] = string.pack ("<f", audio[i])
		end
		audioFile:write (table.concat (chunk))
	end
	audioFile:close ()
end

local ok, events, audio, audioLength = xpcall (play, function (e)
	return type (e) == "table" and e or debug.traceback (tostring (e))
end)

-- Ardour can abort at exit while Lua still holds session objects: the results are plain values.
collectgarbage ()
close_session ()

if not ok then
	local what = type (events) == "table" and events[DawFailure] or ("Lua error: " .. tostring (events))
	print ("DAW FAILURE: " .. what)
	io.stdout:flush ()
	os.exit (3)
end

if step == "save" then
	print ("Ardour saved the session")
	io.stdout:flush ()
	os.exit (0)
end

if (os.getenv ("SWINGLOOM_DAW_KEEP") or "") ~= "" then
	writeResults (events, audio, audioLength)
end
local passed, report, onlyStrayOnsets = dofile (here .. "/analysis.lua") (events, audio, audioLength, swing or 0)

print (string.format ("Ardour played %d-sample blocks%s: %d MIDI events, %d audio samples", blockSize,
                     swing and string.format (", swing %s restored from the session file", swing) or "", #events, audioLength))
for _, line in ipairs (report) do
	print (line)
end
io.stdout:flush ()
os.exit (passed and 0 or (onlyStrayOnsets and 4 or 1))
