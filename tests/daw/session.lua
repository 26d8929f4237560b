-- Plays the Swingloom bundle in a headless Ardour session: a MIDI track with Swingloom in front of
-- ACE Reasonable Synth, 4 bars of the default groove from the start at 120 bpm and 48 kHz, with
-- the test's MIDI log between them and its audio capture after the synth. Run by run-playback.sh
-- through Ardour's Lua session tool, which sets:
--   SWINGLOOM_DAW_DIR          this folder (for analysis.lua)
--   SWINGLOOM_DAW_OUT          folder for the session and the results
--   SWINGLOOM_DAW_BLOCK_SIZE   the dummy backend's block size
-- Checks what reached the synth and what it played (analysis.lua). With SWINGLOOM_DAW_KEEP set it
-- also writes them for a closer look: midi.txt (one event per line: absolute sample, status,
-- data 1, data 2) and audio.f32 (the synth's left channel from sample 0, 32-bit floats).
-- Exit status: 0 played right, 1 Swingloom played wrong, 3 Ardour itself failed.

local here = os.getenv ("SWINGLOOM_DAW_DIR")
local out = os.getenv ("SWINGLOOM_DAW_OUT")
local blockSize = tonumber (os.getenv ("SWINGLOOM_DAW_BLOCK_SIZE"))
local rate = 48000
local rollSamples = 4 * 4 * rate / 2 + rate / 4   -- 4 bars at 120 bpm and the next quarter second
local wallSeconds = 40

local DawFailure = {}

local function dawFailure (what)
	error ({ [DawFailure] = what })
end

local function findPlugin (name, kind)
	for p in ARDOUR.LuaAPI.list_plugins ():iter () do
		if p.name == name and p.type == kind then
			return p.unique_id
		end
	end
	return nil
end

local function waitFor (condition, what)
	local limit = os.time () + wallSeconds
	while not condition () do
		if os.time () > limit then dawFailure (what) end
		ARDOUR.LuaAPI.usleep (10000)
	end
end

-- Builds the session, rolls, and returns the MIDI log and the captured audio as plain Lua values,
-- holding no session object afterwards.
local function play ()
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	if not backend then dawFailure ("the dummy backend is missing") end
	backend:set_device_name ("Silence")
	backend:set_sample_rate (rate)
	backend:set_buffer_size (blockSize)
	backend = nil

	if not create_session (out .. "/session", "swingloom", rate) then
		dawFailure ("could not create a session")
	end

	-- Adding a track at once sometimes meets Ardour still registering the session's own ports.
	ARDOUR.LuaAPI.usleep (500000)

	if Session:get_block_size () ~= blockSize then
		dawFailure ("the engine runs " .. Session:get_block_size () .. "-sample blocks, not " .. blockSize)
	end

	-- Plug-ins can be listed only once the engine runs: earlier, Ardour crashes.
	local swingloomId = findPlugin ("Swingloom", ARDOUR.PluginType.VST3)
	if not swingloomId then dawFailure ("Ardour does not list the Swingloom VST3 plug-in") end

	local synthInfo = ARDOUR.LuaAPI.new_plugin_info ("https://community.ardour.org/node/7596", ARDOUR.PluginType.LV2)
	if synthInfo:isnil () then dawFailure ("Ardour does not list ACE Reasonable Synth") end

	-- The track's ports connect to nothing: Ardour's auto-connection races the synth's port set-up
	-- on a busy machine ("Port already exists"), and the capture needs no connection. A failed
	-- attempt is retried under another name.
	local track
	for attempt = 1, 3 do
		local ok, tracks = pcall (function ()
			return Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
			                               ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
			                               true, synthInfo, nil, nil, 1, "Groove " .. attempt,
			                               ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
		end)
		if ok and tracks:size () == 1 then
			track = tracks:front ()
			break
		end
		print ("DAW RETRY: Ardour could not add the track (attempt " .. attempt .. ")")
		ARDOUR.LuaAPI.usleep (1000000)
	end
	if not track then dawFailure ("could not add a MIDI track with the synth") end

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

if (os.getenv ("SWINGLOOM_DAW_KEEP") or "") ~= "" then
	writeResults (events, audio, audioLength)
end
local passed, report = dofile (here .. "/analysis.lua") (events, audio, audioLength)

print (string.format ("Ardour played %d-sample blocks: %d MIDI events, %d audio samples", blockSize, #events, audioLength))
for _, line in ipairs (report) do
	print (line)
end
io.stdout:flush ()
os.exit (passed and 0 or 1)
