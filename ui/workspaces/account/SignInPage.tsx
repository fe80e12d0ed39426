import { Card, Text, Title } from '@mantine/core';
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { LogoMark } from '../../kit';
import { ThemeMenu } from '../../kit';
import { CodeStep } from './CodeStep';
import { hasMemberSession, resetSessionExpiry } from '../service/memberSession';
import { PhoneStep } from './PhoneStep';
import './signIn.css';

/** The route "/login": a mobile number, then the one-time code sent to it. */
export function SignInPage() {
  const navigate = useNavigate();
  const [step, setStep] = useState<1 | 2>(1);
  const [mobile, setMobile] = useState('');
  const [code, setCode] = useState('');

  useEffect(() => {
    resetSessionExpiry();
    if (hasMemberSession()) void navigate('/');
  }, [navigate]);

  return (
    <div className="vq-signin-page">
      <div className="vq-signin-theme">
        <ThemeMenu />
      </div>
      <Card className="vq-signin-card" padding="xl" radius="lg" withBorder>
        <div className="vq-signin-head">
          <LogoMark size={44} />
          <Title order={2}>Vorq</Title>
          <Text size="sm" className="vq-signin-muted">
            Sign in to your account
          </Text>
        </div>
        {step === 1 ? (
          <PhoneStep
            mobile={mobile}
            onMobileChange={setMobile}
            onSent={() => {
              setCode('');
              setStep(2);
            }}
          />
        ) : (
          <CodeStep
            mobile={mobile}
            code={code}
            onCodeChange={setCode}
            onBack={() => setStep(1)}
            onSignedIn={() => setStep(1)}
          />
        )}
      </Card>
    </div>
  );
}
