-- No action, or SET DEFAULT without an expression: left to the generic formatter
alter domain		"zip";

alter domain		"zip" set default;

alter domain		"zip" "frobnicate" now;
