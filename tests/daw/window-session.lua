-- Builds the session run-window-keys.sh opens in Ardour's own interface: a MIDI track with
-- Swingloom in front of ACE Reasonable Synth, at 48 kHz on the dummy backend, saved with Swingloom's
-- window marked open, so that Ardour opens the window with the session. Run through Ardour's Lua
-- session tool with SWINGLOOM_DAW_DIR, this folder (for track.lua), and SWINGLOOM_DAW_OUT, the
-- folder the session goes in.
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

local track, swingloomId = dofile (os.getenv ("SWINGLOOM_DAW_DIR") .. "/track.lua") (dawFailure)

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
