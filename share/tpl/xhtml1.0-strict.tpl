<?xml version="1.0" encoding="{{ULV_ENCODING}}"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">
<html xmlns="http://www.w3.org/1999/xhtml" xml:lang="{{ULV_LANG}}" lang="{{ULV_LANG}}">
<head>
<meta http-equiv="Content-Type" content="text/html; charset={{ULV_ENCODING}}" />
<meta name="generator" content="{{ULV_SOFTWARE}}" />
<meta name="description" content="{{ULV_DESCRIPTION}}" />
<title>{{ULV_TITLE}}</title>
</head>
<body>
<div>
{{ULV_MAP_CODE}}</div>
</body>
</html>
