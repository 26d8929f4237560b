-- The track both session scripts build, loaded with dofile: a function that adds a MIDI track,
-- "Groove N", with ACE Reasonable Synth on it, to the open session and returns the track and the
-- Swingloom VST3 plug-in's id for Ardour. It reports what Ardour could not do through dawFailure,
-- which does not return.

return function (dawFailure)
	-- Plug-ins can be listed only once the engine runs: earlier, Ardour crashes.
	local swingloomId
	for p in ARDOUR.LuaAPI.list_plugins ():iter () do
		if p.name == "Swingloom" and p.type == ARDOUR.PluginType.VST3 then swingloomId = p.unique_id end
	end
	if not swingloomId then dawFailure ("Ardour does not list the Swingloom VST3 plug-in") end

	local synthInfo = ARDOUR.LuaAPI.new_plugin_info ("https://community.ardour.org/node/7596", ARDOUR.PluginType.LV2)
	if synthInfo:isnil () then dawFailure ("Ardour does not list ACE Reasonable Synth") end

	-- The track's ports connect to nothing: Ardour's auto-connection races the synth's port set-up
	-- on a busy machine ("Port already exists"). A failed attempt is retried under another name.
	for attempt = 1, 3 do
		local ok, tracks = pcall (function ()
			return Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
			                               ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2),
			                               true, synthInfo, nil, nil, 1, "Groove " .. attempt,
			                               ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
		end)
		if ok and tracks:size () == 1 then
			return tracks:front (), swingloomId
		end
		print ("DAW RETRY: Ardour could not add the track (attempt " .. attempt .. ")")
		ARDOUR.LuaAPI.usleep (1000000)
	end
	dawFailure ("could not add a MIDI track with the synth")
end
