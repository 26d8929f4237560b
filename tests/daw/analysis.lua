-- Checks what Ardour's synth received from Swingloom and what it played, for the default groove
-- (sixteen sixteenths a bar over four bars, every step at velocity 101, notes 90 % of a step long)
-- at 120 bpm and 48 kHz: one step every 6000 samples, each note 5400 samples long. With a swing
-- amount, every second sixteenth comes a quarter step times the amount late; a note that would
-- still sound when the next begins ends there, so that its note-off cannot end the next note.
-- Loaded by session.lua; returns check (events, audio, audioLength, swing) -> passed, report lines,
-- and whether the audio's onsets away from any step were the only fault (see below).

local stepSamples = 6000
local noteSamples = 5400
local steps = 64
local cycleSamples = steps * stepSamples

-- Onsets of the synth's note 36 (about 65 Hz): the level over one period, every fifth of a period,
-- rises by a sixteenth above its lowest of the last two periods and above its level one period
-- before, at least two thirds of a step after the last onset. A note that never sounded lets the
-- level sink instead. A note that begins on the sample where the one before it ends, as at a
-- strong swing, meets the synth still sounding at about nine tenths of its peak: its attack rises
-- by a tenth. An onset is heard up to a quarter step after its note-on.
-- The synth's first note after silence may swell for 4000 samples or more, by up to a sixteenth
-- over two periods, but by less than a twentieth over one, and less still two thirds of a step
-- on: it stays one onset. The closest two notes, a strong swing's late sixteenth and the next,
-- lie four fifths of a step apart.
local period = 735
local hop = 147
local riseRatio = 1.06
local silence = 0.005
local onsetWindow = 1500
local onsetSpacing = 4000      -- samples, two thirds of a step

local function findOnsets (audio, length)
	local sums = { [0] = 0.0 }
	for i = 1, length do
		local x = audio[i]
		sums[i] = sums[i - 1] + x * x
	end

	local onsets, history, last = {}, {}, -math.huge
	for s = hop, length, hop do
		local level = math.sqrt ((sums[s] - sums[math.max (0, s - period)]) / period)
		history[#history + 1] = level
		local lowest = level
		for k = math.max (1, #history - 11), #history do
			lowest = math.min (lowest, history[k])
		end
		local periodBefore = history[#history - period // hop] or 0
		if level > silence and level >= riseRatio * lowest and level >= riseRatio * periodBefore
		   and s - last > onsetSpacing then
			onsets[#onsets + 1] = s - 1   -- 0-based sample
			last = s
		end
	end
	return onsets
end

return function (events, audio, audioLength, swing)
	local report, passed = {}, true
	local swingSamples = math.floor (0.25 * swing * stepSamples + 0.5)
	local function expectedShift (step) return step % 2 == 1 and swingSamples or 0 end
	local function expectedOn (step) return step * stepSamples + expectedShift (step) end
	local function expectedLength (step) return math.min (noteSamples, expectedOn (step + 1) - expectedOn (step)) end
	local function fail (line) report[#report + 1] = "SWINGLOOM PLAYED WRONG: " .. line; passed = false end
	local function note (line) report[#report + 1] = line end

	-- Note-ons of the first cycle, each counted for the step nearest to it; each note-off ends the
	-- oldest note still sounding, which must be the only one: the synth cannot tell two apart.
	local function nearestStep (sample) return (sample + stepSamples // 2) // stepSamples end
	local ons, open, lengths, stray, overlaps = {}, {}, {}, 0, 0
	-- In time order; events at one sample keep the order Swingloom sent them in (a note-off before
	-- the note-on it makes room for).
	for i, e in ipairs (events) do e.order = i end
	table.sort (events, function (a, b) return a.sample < b.sample or (a.sample == b.sample and a.order < b.order) end)
	for _, e in ipairs (events) do
		local kind = e.status & 0xf0
		if kind == 0x90 and e.data2 > 0 then
			local step = nearestStep (e.sample)
			if step < steps then
				ons[step] = ons[step] or {}
				table.insert (ons[step], e.sample)
				if #open > 0 then overlaps = overlaps + 1 end
				table.insert (open, { sample = e.sample, step = step })
				if e.data1 ~= 36 or e.data2 ~= 101 or (e.status & 0x0f) ~= 0 then stray = stray + 1 end
			end
		elseif (kind == 0x80 or kind == 0x90) and #open > 0 then
			local note = table.remove (open, 1)
			table.insert (lengths, { length = e.sample - note.sample, expected = expectedLength (note.step) })
		end
	end

	local onCount, duplicates, offGrid, worstShift = 0, 0, 0, 0
	for step = 0, steps - 1 do
		local list = ons[step] or {}
		onCount = onCount + #list
		duplicates = duplicates + math.max (0, #list - 1)
		for _, sample in ipairs (list) do
			local shift = sample - expectedOn (step)
			if math.abs (shift) > (swing == 0 and 0 or 1) then offGrid = offGrid + 1 end
			if math.abs (shift) > math.abs (worstShift) then worstShift = shift end
		end
	end

	local lengthsRight, shortest, longest = 0, math.huge, -math.huge
	for _, note in ipairs (lengths) do
		if note.length == note.expected then lengthsRight = lengthsRight + 1 end
		shortest = math.min (shortest, note.length)
		longest = math.max (longest, note.length)
	end

	note (string.format ("note-ons in the first 4 bars: %d (expected %d), duplicates %d, off the grid %d, largest shift %d samples%s",
	                     onCount, steps, duplicates, offGrid, worstShift,
	                     swing == 0 and "" or string.format (" from the swung grid (odd sixteenths %d samples late)", swingSamples)))
	note (string.format ("note lengths: %d of %d notes ended exactly %d samples after their note-on, or where the next began; shortest %s, longest %s; %d note-ons while a note still sounded",
	                     lengthsRight, onCount, noteSamples, tostring (shortest), tostring (longest), overlaps))

	if onCount ~= steps then fail (string.format ("%d note-ons instead of %d", onCount, steps)) end
	if duplicates > 0 then fail (duplicates .. " duplicate note-ons") end
	if offGrid > 0 then fail (offGrid .. " note-ons off the grid") end
	if stray > 0 then fail (stray .. " note-ons not note 36 at velocity 101 on channel 1") end
	if overlaps > 0 then fail (overlaps .. " note-ons while the note before still sounded") end
	if lengthsRight ~= steps or #open > 0 then fail ((onCount - lengthsRight) .. " notes not ended 5400 samples after their note-on or where the next began") end

	-- Onsets in the synth's audio, each matched to the step it follows.
	local heard, unmatched, earliest, latest = {}, {}, math.huge, -math.huge
	local earliestOdd = math.huge   -- the earliest odd-step onset after its straight grid point
	for _, onset in ipairs (findOnsets (audio, audioLength)) do
		local step = onset // stepSamples
		if step > 0 and onset < expectedOn (step) then step = step - 1 end
		local lag = onset - expectedOn (step)
		if step < steps then
			if lag >= 0 and lag < onsetWindow and not heard[step] then
				heard[step] = true
				if step % 2 == 1 then earliestOdd = math.min (earliestOdd, onset - step * stepSamples) end
				earliest = math.min (earliest, lag)
				latest = math.max (latest, lag)
			else
				unmatched[#unmatched + 1] = string.format ("%d (step %d%+d)", onset, step, lag)
			end
		end
	end

	local heardCount, silent = 0, {}
	for step = 0, steps - 1 do
		if heard[step] then heardCount = heardCount + 1 else silent[#silent + 1] = tostring (step) end
	end

	note (string.format ("audible onsets: %d of %d, %d elsewhere; heard %s to %s samples after the note-on",
	                     heardCount, steps, #unmatched, tostring (earliest), tostring (latest)))

	if heardCount ~= steps then fail ("silent steps: " .. table.concat (silent, " ")) end

	-- The swing as heard: a synth cannot sound before its note-on, so every odd sixteenth heard
	-- at least the swing's delay after its straight grid point was played late.
	if heardCount == steps and swing ~= 0 then
		note (string.format ("swing heard: the odd sixteenths sound from %d samples after their straight grid point (the swing delays them %d)",
		                     earliestOdd, swingSamples))
		if earliestOdd < swingSamples then
			fail (string.format ("an odd sixteenth sounds %d samples after its straight grid point, before the swing's %d", earliestOdd, swingSamples))
		end
	end
	-- The synth plays the same audio for the same notes, so an onset away from every step, while
	-- the notes it received were right, is the host's or the synth's glitch (a busy machine) or
	-- Swingloom's fault that the MIDI does not show: the runner plays once more to tell them apart.
	local onlyStrayOnsets = passed and #unmatched > 0
	if #unmatched > 0 then fail (#unmatched .. " onsets away from any step, at samples " .. table.concat (unmatched, ", ")) end

	return passed, report, onlyStrayOnsets
end
