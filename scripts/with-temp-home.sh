#!/usr/bin/env bash
# Runs a command with a fresh, empty HOME and temporary folder of its own, removed afterwards, so
# tests running in parallel never see each other's files or the user's real ones.
set -u
home=$(mktemp -d "${TMPDIR:-/tmp}/swingloom-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/tmp"
HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$home/tmp" "$@"
