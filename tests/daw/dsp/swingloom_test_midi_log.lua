ardour {
	["type"]    = "dsp",
	name        = "Swingloom Test MIDI Log",
	category    = "Utility",
	license     = "MIT",
	author      = "Swingloom",
	description = [[Passes everything through and records, while the transport rolls, every MIDI event with the transport sample of its cycle, for the session script to read.]]
}

-- Shared memory: [1] events recorded, then one record per event:
-- transport sample of the cycle, event time within the cycle, status, data 1, data 2.
local capacity = 16384
local recordSize = 5

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = -1, audio_out = -1 } }
end

function dsp_init (rate)
	self:shmem ():allocate (1 + capacity * recordSize)
	self:shmem ():atomic_set_int (0, 0)
end

function dsp_configure (ins, outs)
	n_out = outs
end

function dsp_runmap (bufs, in_map, out_map, n_samples, offset)
	ARDOUR.DSP.process_map (bufs, n_out, in_map, out_map, n_samples, offset)

	if not Session:transport_rolling () then
		return
	end

	local ib = in_map:get (ARDOUR.DataType ("midi"), 0)

	if ib == ARDOUR.ChanMapping.Invalid then
		return
	end

	local cycleStart = Session:transport_sample ()
	local count = self:shmem ():atomic_get_int (0)
	local log = self:shmem ():to_int (1):array ()

	for _, e in pairs (bufs:get_midi (ib):table ()) do
		if count < capacity and e:size () >= 1 then
			local bytes = e:buffer ():array ()
			local base = count * recordSize
			log[base + 1] = cycleStart
			log[base + 2] = e:time ()
			log[base + 3] = bytes[1]
			log[base + 4] = e:size () >= 2 and bytes[2] or 0
			log[base + 5] = e:size () >= 3 and bytes[3] or 0
			count = count + 1
		end
	end

	self:shmem ():atomic_set_int (0, count)
end
