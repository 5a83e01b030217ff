create trusted language	"plsample"
	handler		"plsample_call_handler";

create procedural language
			"plsample"
	handler		"h";
