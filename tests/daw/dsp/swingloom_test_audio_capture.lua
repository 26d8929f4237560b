ardour {
	["type"]    = "dsp",
	name        = "Swingloom Test Audio Capture",
	category    = "Utility",
	license     = "MIT",
	author      = "Swingloom",
	description = [[Passes stereo audio through and records, while the transport rolls, the left channel at its transport sample, for the session script to read.]]
}

-- Shared memory: [1] the highest transport sample recorded plus one, then the left channel from
-- transport sample 0 on. Ten seconds at 48 kHz.
local capacity = 480000

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

function dsp_init (rate)
	self:shmem ():allocate (1 + capacity)
	self:shmem ():atomic_set_int (0, 0)
end

function dsp_run (ins, outs, n_samples)
	for c = 1, #outs do
		if ins[c] ~= outs[c] then
			ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples)
		end
	end

	if not Session:transport_rolling () then
		return
	end

	local start = Session:transport_sample ()

	if start < 0 or start + n_samples > capacity then
		return
	end

	ARDOUR.DSP.copy_vector (self:shmem ():to_float (1 + start), ins[1], n_samples)

	if start + n_samples > self:shmem ():atomic_get_int (0) then
		self:shmem ():atomic_set_int (0, start + n_samples)
	end
end
