#!/usr/bin/env bash
# Runs a command with a fresh, empty HOME that is removed afterwards.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/swingloom-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$@"
