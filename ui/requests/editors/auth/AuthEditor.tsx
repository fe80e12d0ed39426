import { Select } from '@mantine/core';
import type { EditorRequest } from '../../model/types';
import { VariableInput } from '../variableInput/VariableInput';
import { authTypeOptions, switchAuthType } from './authTypes';
import './authEditor.css';

export interface AuthEditorProps {
  request: Pick<EditorRequest, 'authType' | 'authToken' | 'authUsername' | 'authPassword' | 'authApiKeyName' | 'authApiKey'>;
  onChange: (patch: Partial<EditorRequest>) => void;
}

/** The Authorization sub-tab: the type and one panel of credentials per type. */
export function AuthEditor({ request, onChange }: AuthEditorProps) {
  return (
    <div className="vq-auth">
      <div className="vq-auth__side">
        <Select
          label="Auth Type"
          aria-label="Auth type"
          placeholder="Search auth type…"
          searchable
          allowDeselect={false}
          data={authTypeOptions as Array<{ value: string; label: string }>}
          value={request.authType}
          onChange={(next) => {
            const patch = switchAuthType(request.authType, next);
            if (patch) onChange(patch);
          }}
          comboboxProps={{ withinPortal: true }}
        />
        <p className="vq-auth__note">
          Credentials are stored as key/value pairs (same shape as the API). The authorization header is generated when you send the request.
        </p>
      </div>
      <div className="vq-auth__main">
        <AuthFields request={request} onChange={onChange} />
      </div>
    </div>
  );
}

function AuthFields({ request, onChange }: AuthEditorProps) {
  switch (request.authType) {
    case 'none':
      return <div className="vq-auth__none">This request does not use any authorization.</div>;
    case 'bearer':
      return (
        <label className="vq-auth__field">
          <span>Token</span>
          <VariableInput value={request.authToken} placeholder="Token" aria-label="Token" inputClassName="vq-kv-input" onChange={(authToken) => onChange({ authToken })} />
        </label>
      );
    case 'basic':
      return (
        <>
          <label className="vq-auth__field">
            <span>Username</span>
            <VariableInput value={request.authUsername ?? ''} placeholder="Username" aria-label="Username" inputClassName="vq-kv-input" onChange={(authUsername) => onChange({ authUsername })} />
          </label>
          <label className="vq-auth__field">
            <span>Password</span>
            <VariableInput type="password" value={request.authPassword ?? ''} placeholder="Password" aria-label="Password" inputClassName="vq-kv-input" onChange={(authPassword) => onChange({ authPassword })} />
          </label>
        </>
      );
    case 'apikey':
      return (
        <>
          <label className="vq-auth__field">
            <span>Key</span>
            {/* The header name is never substituted, so it is a plain field. */}
            <input className="vq-kv-input" placeholder="Key" aria-label="Key" value={request.authApiKeyName ?? ''} onChange={(event) => onChange({ authApiKeyName: event.currentTarget.value })} />
          </label>
          <label className="vq-auth__field">
            <span>Value</span>
            <VariableInput value={request.authApiKey ?? ''} placeholder="Value" aria-label="Value" inputClassName="vq-kv-input" onChange={(authApiKey) => onChange({ authApiKey })} />
          </label>
        </>
      );
  }
}
