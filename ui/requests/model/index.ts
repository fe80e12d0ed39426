// The request model: editor requests, their conversion to and from the
// service's records, and their encoding for sending. Pure functions only.
export type * from './types';
export { httpMethods, isHttpMethod, normalizeMethod, methodClassName, type HttpMethod } from './methods';
export { newLocalId } from './localId';
export { readKeyValueRows, readBodyFields, writeKeyValueRows, writeBodyFields, bodyFieldFileName } from './rows';
export {
  readBodyType,
  writeBodyType,
  readBody,
  writeBody,
  bodyFieldsToJson,
  bodyFieldsFromJson,
  isFormBodyType,
} from './body';
export { readAuth, writeAuth, apiKeyHeaderName, defaultApiKeyHeader } from './auth';
export { applyParamsToUrl, paramsFromUrl, paramsFromTypedUrl, buildRequestUrl } from './url';
export { buildRequestBody, buildMultipartParts, buildRequestHeaders } from './wire';
export {
  newRequestTab,
  newBodyField,
  cloneRequest,
  fromServerRequest,
  fromExampleRecord,
  exampleTabRequest,
  toServerRequest,
  toExamplePayload,
} from './records';
export { requestsEqual, sameRequestField, mergeIncomingRequest, REQUEST_FIELDS, type RequestField } from './requestFields';
export {
  toStoredResponse,
  fromStoredResponse,
  storedResponseJson,
  exampleResponseJson,
  exampleStatus,
  readExampleResponseInfo,
} from './storedResponse';
export { substituteVariables, unresolvedVariableNames, formatReference, scanReferences, isVariableName, type ReferenceMatch } from './variables';
