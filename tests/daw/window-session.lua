-- Builds the session run-window-keys.sh opens in Ardour's own interface: a MIDI track with
-- Swingloom in front of ACE Reasonable Synth, at 48 kHz on the dummy backend, saved with Swingloom's
-- window marked open, so that Ardour opens the window with the session. Run through Ardour's Lua
-- session tool with SWINGLOOM_DAW_OUT, the folder the session goes in.
-- Exit status: 0 saved ("Ardour saved the session"), 3 Ardour itself failed ("DAW FAILURE: ...").

local out = os.getenv ("SWINGLOOM_DAW_OUT")
local rate = 48000

local function dawFailure (what)
	print ("DAW FAILURE: " .. what)
	io.stdout:flush ()
	os.exit (3)
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
if not backend then dawFailure ("the dummy backend is missing") end
backend:set_device_name ("Silence")
backend:set_sample_rate (rate)
backend:set_buffer_size (1024)
backend = nil

if not create_session (out .. "/session", "swingloom", rate) then dawFailure ("could not create a session") end

-- Adding a track at once sometimes meets Ardour still registering the session's own ports.
ARDOUR.LuaAPI.usleep (500000)

local swingloomId
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
	if p.name == "Swingloom" and p.type == ARDOUR.PluginType.VST3 then swingloomId = p.unique_id end
end
if not swingloomId then dawFailure ("Ardour does not list the Swingloom VST3 plug-in") end

local synthInfo = ARDOUR.LuaAPI.new_plugin_info ("https://community.ardour.org/node/7596", ARDOUR.PluginType.LV2)
if synthInfo:isnil () then dawFailure ("Ardour does not list ACE Reasonable Synth") end

-- Ardour's auto-connection races the synth's port set-up on a busy machine ("Port already
-- exists"): a failed attempt is retried under another name.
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

local swingloom = ARDOUR.LuaAPI.new_plugin (Session, swingloomId, ARDOUR.PluginType.VST3, "")
if swingloom:isnil () then dawFailure ("could not create Swingloom") end
if track:add_processor_by_index (swingloom, 0, nil, true) ~= 0 then dawFailure ("could not insert Swingloom") end

-- Ardour names a plug-in's window after the track's and the processor's ids.
local window = string.format ("P-%s-%s", track:to_stateful ():id ():to_s (), swingloom:to_stateful ():id ():to_s ())
swingloom = nil
track = nil

if Session:save_state ("", false, false, false, false, false) ~= 0 then dawFailure ("could not save the session") end
collectgarbage ()
close_session ()

-- The interface reads which windows were open from the session's own Extra/UI node.
local sessionFile = out .. "/session/swingloom.ardour"
local file = assert (io.open (sessionFile, "r"))
local text = file:read ("a")
file:close ()

local extra = string.format ('  <Extra>\n    <UI>\n      <Window name="%s" visible="1" x-off="0" y-off="0" x-size="-1" y-size="-1" custom-ui="1"/>\n    </UI>\n  </Extra>\n</Session>\n', window)
local marked
text, marked = text:gsub ("</Session>%s*$", extra)
if marked ~= 1 then dawFailure ("the saved session has no end tag") end

file = assert (io.open (sessionFile, "w"))
file:write (text)
file:close ()

print ("Ardour saved the session")
io.stdout:flush ()
os.exit (0)
