import { Button, TextInput } from '@mantine/core';
import { useState, type FormEvent } from 'react';
import { showErrorToast, showSuccessToast } from '../../kit';
import { fieldErrorMessages } from '../service/apiEnvelope';
import { sendSignInCode, signInErrorText } from '../service/signIn';

const MIN_MOBILE_LENGTH = 10;

interface PhoneStepProps {
  mobile: string;
  onMobileChange(mobile: string): void;
  /** The code is on its way: go to the code step. */
  onSent(): void;
}

/** Sign-in step 1: the mobile number that receives the one-time code. */
export function PhoneStep({ mobile, onMobileChange, onSent }: PhoneStepProps) {
  const [fieldError, setFieldError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    setFieldError(null);
    if (mobile.trim().length < MIN_MOBILE_LENGTH || sending) return;
    setSending(true);
    const result = await sendSignInCode(mobile);
    setSending(false);
    if (!result.status) {
      const listed = fieldErrorMessages(result.errors);
      setFieldError(result.fieldErrors?.mobile || (listed.length > 0 ? listed.join('\n') : null));
      showErrorToast(signInErrorText(result, 'We couldn’t send the verification code.'));
      return;
    }
    const message = typeof result.message === 'string' && result.message ? result.message : null;
    showSuccessToast(message ?? 'Check your phone for the verification code.');
    onSent();
  }

  return (
    <form className="vq-signin-form" onSubmit={submit} noValidate>
      <TextInput
        name="phone"
        type="tel"
        placeholder="Phone number"
        aria-label="Phone number"
        autoComplete="tel"
        value={mobile}
        disabled={sending}
        error={fieldError}
        classNames={{ error: 'vq-signin-error' }}
        onChange={(event) => {
          onMobileChange(event.currentTarget.value);
          setFieldError(null);
        }}
      />
      <Button type="submit" fullWidth loading={sending} disabled={mobile.length < MIN_MOBILE_LENGTH || sending}>
        Send verification code
      </Button>
    </form>
  );
}
